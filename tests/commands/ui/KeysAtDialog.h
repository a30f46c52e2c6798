#pragma once
// Sends an xdotool key sequence to a modal dialog once it is placed with its title and holds the focus; a
// dialog the keys did not close is ended with endCode after a while, so that a lost key fails
// the test instead of hanging it.

#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/UiBridge.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

template <class Dialog>
class KeysAtDialog
{
public:
    KeysAtDialog(const std::string& title, const std::string& keys, int endCode)
        : m_thread([this, title, keys, endCode] {
              // The keys go once the dialog is placed and holds the focus.
              const DialogStep shown(
                  [title] {
                      auto* dialog = dynamic_cast<Dialog*>(TopModalDialog());
                      return dialog && dialog->GetTitle().utf8_string() == title;
                  },
                  [] { return std::string(); });
              if (WaitForStep(shown))
                  XDoTool("key --delay 80 " + keys + " >/dev/null 2>&1");
              for (int i = 0; i < 1000 && !*m_answered; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              PostToUiThread([answered = m_answered, forced = m_forced, endCode] {
                  if (*answered)
                      return;
                  for (wxWindow* top : wxTopLevelWindows)
                      if (auto* dialog = dynamic_cast<Dialog*>(top); dialog && dialog->IsModal()) {
                          *forced = true;
                          dialog->EndModal(endCode);
                      }
              });
          })
    {
    }
    ~KeysAtDialog()
    {
        *m_answered = true;
        m_thread.join();
    }
    KeysAtDialog(const KeysAtDialog&) = delete;
    KeysAtDialog& operator=(const KeysAtDialog&) = delete;

    // The dialog was still open when the keys were done: it was ended by force.
    bool Forced() const { return *m_forced; }

private:
    std::shared_ptr<std::atomic<bool>> m_forced = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_answered = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};
