#pragma once
// Sends an xdotool key sequence to a modal dialog once a window of its title is on screen; a
// dialog the keys did not close is ended with endCode after a while, so that a lost key fails
// the test instead of hanging it.

#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/UiBridge.h"
#include "support/WxTestLoop.h"

template <class Dialog>
class KeysAtDialog
{
public:
    KeysAtDialog(const std::string& title, const std::string& keys, int endCode)
        : m_thread([this, title, keys, endCode] {
              // The first key can be lost while the dialog is still being shown.
              XDoTool("search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync %@ sleep 1 key --delay 80 " + keys +
                      " >/dev/null 2>&1");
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
