// A new e-mail made from the keyboard alone in the running program: F12 leaves the keys in the
// empty Subject, Tab goes through the fields, Insert > File > Attachment attaches a file chosen in
// the file dialog, and Shift+F12 sends it through a real SMTP server (aiosmtpd). What the
// server received, parsed back, holds the subject, the text and the file byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "support/SmtpServer.h"

using namespace program_test;

namespace {

std::string Settings(uint16_t port)
{
    return "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n"
           "[MailAccounts]\r\nDefault=Out\r\nAccount0=Out\r\n[MailAccount_Out]\r\nSMTPServer=127.0.0.1\r\nSMTPPort=" +
           std::to_string(port) + "\r\nUserAddress=me@example.org\r\nUserName=Me\r\nTimeout=20000\r\n";
}

// Every byte value, many times, and no line structure.
std::string BinaryBytes()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// The message parsed by Python's e-mail package: "subject\nfilename\n" in the file named by out,
// the attachment's decoded bytes in out + ".part"; false when Python failed.
bool ParseWithPython(const std::filesystem::path& wire, const std::filesystem::path& out)
{
    const std::string script =
        "import email, email.policy, sys\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "names = [p.get_filename() for p in m.iter_attachments()]\n"
        "body = m.get_body(preferencelist=('plain',))\n"
        "open(sys.argv[2], 'w').write(str(m['subject']) + '\\n' + ';'.join(map(str, names)) + '\\n' + "
        "(body.get_content() if body else ''))\n"
        "parts = list(m.iter_attachments())\n"
        "open(sys.argv[2] + '.part', 'wb').write(parts[0].get_payload(decode=True) if parts else b'')\n";
    std::ofstream(out.string() + ".py") << script;
    const std::string command = "python3 '" + out.string() + ".py' '" + wire.string() + "' '" + out.string() + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST(ProgramEMailAttach, ANewEMailWithAnAttachmentIsMadeAndSentFromTheKeyboardAlone)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-emailattach-");
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << Settings(server.Port());
    const std::filesystem::path attachment = run.folders.Base() / "figures.bin";
    const std::string bytes = BinaryBytes();
    std::ofstream(attachment, std::ios::binary) << bytes;
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // F12: the keys go into the empty Subject.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window) + " key F12"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 'Quarterly figures'"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAILATTACH_SUBJECT", run.display, run.window);

    // Up to To (From is no stop of Tab), then down again through Cc, Bcc and Subject to the text.
    ASSERT_TRUE(RunXDo("key shift+Tab shift+Tab shift+Tab"));
    ASSERT_TRUE(RunXDo("type --delay 20 bob@example.org"));
    ASSERT_TRUE(RunXDo("key Tab Tab Tab Tab"));
    ASSERT_TRUE(RunXDo("type --delay 20 'The figures are attached.'"));
    WaitForQuiet(run.pid);

    // Insert > File > Attachment...
    ASSERT_TRUE(MenuKeys(run, {"alt+i", "f", "a"}));
    const Window chooser = run.WaitFor("Insert Attachment...");
    ASSERT_NE(chooser, 0u) << "Insert > File > Attachment did not open the file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, attachment.string()));
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10))) << "the file was not taken";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAILATTACH_TYPED", run.display, run.window);

    ASSERT_TRUE(RunXDo("key shift+F12"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.MessageCount() < 1 && std::chrono::steady_clock::now() < end)
        Pause(50);
    ASSERT_EQ(server.MessageCount(), 1) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::filesystem::path wire = run.folders.Base() / "received.eml";
    std::ofstream(wire, std::ios::binary) << server.Message(1);
    const std::filesystem::path parsed = run.folders.Base() / "parsed.txt";
    ASSERT_TRUE(ParseWithPython(wire, parsed)) << server.Message(1);
    const std::string fields = ReadText(parsed);
    EXPECT_EQ(fields.substr(0, fields.find('\n', fields.find('\n') + 1)), "Quarterly figures\nfigures.bin") << fields;
    EXPECT_NE(fields.find("The figures are attached."), std::string::npos) << fields;
    const std::string received = ReadText(parsed.string() + ".part");
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "the attachment did not arrive byte for byte";
    bool toBob = false;
    for (const std::string& line : server.Envelope(1))
        toBob = toBob || line.find("bob@example.org") != std::string::npos;
    EXPECT_TRUE(toBob) << "the recipient typed into To";
}
