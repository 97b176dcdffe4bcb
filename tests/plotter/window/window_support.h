#ifndef TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H
#define TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H

// Answering the plotter's dialogs in window tests. A DialogScript is a
// modal-dialog hook with a queue of answers: every modal dialog the code
// shows (forms, message boxes, the text entry, the print dialog) takes the
// next answer instead of waiting for a user, and the script records what
// was shown ("Title" for a dialog, "Title: text" for a message box).
// A Chooser does the same for the file selector, and Menu chooses a menu
// item of a frame.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "plotter/ui/formdialog.h"
#include "plotter/ui/quvui.h"

namespace wintest {

inline std::string U(const wxString &s) { return std::string(s.utf8_str()); }

class DialogScript : public wxModalDialogHook {
 public:
  using Answer = std::function<int(wxDialog *)>;
  DialogScript() { Register(); }
  ~DialogScript() override {
    Unregister();
    EXPECT_TRUE(answers.empty()) << answers.size() << " answers were not used";
  }

  DialogScript &Then(Answer a) {
    answers.push_back(std::move(a));
    return *this;
  }
  // Fills a form and closes it with OK (or Cancel when ok is false).
  DialogScript &Form(std::function<void(FormDialog &)> fill, bool ok = true) {
    return Then([fill, ok](wxDialog *d) {
      auto *w = dynamic_cast<FormWindow *>(d);
      EXPECT_NE(w, nullptr) << "not a form: " << U(d->GetTitle());
      if (w && fill) fill(*w->Form());
      return ok ? wxID_OK : wxID_CANCEL;
    });
  }
  DialogScript &Ok() { return Then([](wxDialog *) { return wxID_OK; }); }
  DialogScript &Cancel() { return Then([](wxDialog *) { return wxID_CANCEL; }); }

  std::vector<std::string> seen;

 protected:
  int Enter(wxDialog *d) override {
    std::string what = U(d->GetTitle());
    if (auto *m = dynamic_cast<wxMessageDialogBase *>(d)) what += ": " + U(m->GetMessage());
    seen.push_back(what);
    if (answers.empty()) {
      ADD_FAILURE() << "a dialog nobody answers: " << what;
      return wxID_CANCEL;
    }
    Answer a = std::move(answers.front());
    answers.pop_front();
    return a(d);
  }
  void Exit(wxDialog *) override {}

 private:
  std::deque<Answer> answers;
};

// Runs the pending events (paints, deletions of closed windows, which the
// toolkit does when idle).
inline void Pump() {
  for (int i = 0; i < 5; i++) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}

// The file selector of the plot windows answers from a list while one of
// these lives, recording the titles asked; an exhausted list answers ""
// (the user cancelled).
struct Chooser {
  std::vector<std::string> answers, asked;
  Chooser() {
    quvFileChooser = [this](const std::string &title, const std::string &, bool) {
      asked.push_back(title);
      if (answers.empty()) return std::string();
      std::string a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
  }
  ~Chooser() { quvFileChooser = nullptr; }
};

// Chooses the menu item id of frame, as a click on it would; fails the test
// when the frame's menus have no such item.
inline void Menu(wxFrame *frame, int id) {
  ASSERT_NE(frame->GetMenuBar()->FindItem(id), nullptr) << "no menu item " << id;
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

}  // namespace wintest

#endif  // TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H
