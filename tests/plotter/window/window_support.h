#ifndef TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H
#define TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H

// Answering the plotter's dialogs in window tests. A DialogScript is a
// modal-dialog hook with a queue of answers: every modal dialog the code
// shows (forms, message boxes, the text entry, the print dialog) takes the
// next answer instead of waiting for a user, and the script records what
// was shown ("Title" for a dialog, "Title: text" for a message box).
// A Chooser does the same for the file selector, and Menu chooses a menu
// item of a frame. Both record the window each question belonged to.
//
// An answered dialog is normally never shown. With shown set, each one
// is shown as a user sees it and answered from its own event loop, and
// when it closes its parent is raised, as a window manager gives the
// focus and the front back to the window a dialog belonged to (the test
// displays run none).

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/toplevel.h>
#include <wx/menu.h>
#include <wx/modalhook.h>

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
  std::vector<wxWindow *> parents;  // of each dialog seen
  bool shown = false;

 protected:
  int Enter(wxDialog *d) override {
    std::string what = U(d->GetTitle());
    if (auto *m = dynamic_cast<QuvMessageBox *>(d)) what += ": " + m->Text();
    seen.push_back(what);
    parents.push_back(d->GetParent());
    if (answers.empty()) {
      ADD_FAILURE() << "a dialog nobody answers: " << what;
      return wxID_CANCEL;
    }
    Answer a = std::move(answers.front());
    answers.pop_front();
    if (!shown) return a(d);
    d->CallAfter([d, a] {
      d->EndModal(a(d));
      if (auto *owner = wxDynamicCast(d->GetParent(), wxTopLevelWindow)) owner->Raise();
    });
    return wxID_NONE;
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
  std::vector<wxWindow *> parents;
  Chooser() {
    quvFileChooser = [this](const std::string &title, const std::string &, bool, wxWindow *parent) {
      asked.push_back(title);
      parents.push_back(parent);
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

// The names of the top-level windows of the display, front first, as the
// X server stacks them (xwininfo lists the root's children top down).
inline std::vector<std::string> Stacking() {
  Pump();
  std::vector<std::string> names;
  std::FILE *p = popen("xwininfo -root -children 2>&1", "r");
  if (!p) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    const std::string l = line;
    const std::size_t open = l.find(" \""), close = l.find("\": (");
    if (l.find("0x") == std::string::npos || open == std::string::npos ||
        close == std::string::npos || close <= open) {
      continue;
    }
    names.push_back(l.substr(open + 2, close - open - 2));
  }
  pclose(p);
  return names;
}

// Whether the window titled front lies in front of the one titled behind;
// false when either is not on the display.
inline bool InFront(const std::string &front, const std::string &behind) {
  const std::vector<std::string> names = Stacking();
  std::size_t f = names.size(), b = names.size();
  for (std::size_t i = 0; i < names.size(); i++) {
    if (names[i] == front && f == names.size()) f = i;
    if (names[i] == behind && b == names.size()) b = i;
  }
  return f < names.size() && b < names.size() && f < b;
}

}  // namespace wintest

#endif  // TESTS_PLOTTER_WINDOW_WINDOW_SUPPORT_H
