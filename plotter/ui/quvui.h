#ifndef PLOTTER_UI_QUVUI_H
#define PLOTTER_UI_QUVUI_H

// The few questions the plotter's commands put to the user outside its own
// forms: message boxes, OK/Cancel questions and file selectors. Each takes
// the window it belongs to (the plot frame of the command, or the dialog
// that asks), so that it is centred on that window and, when it closes,
// the window system hands the focus back there rather than to the main
// frame. Message boxes are dialogs of the plotter's own, so that their
// title is always shown (the desktop's message box drops a title such as
// "Message") and a modal-dialog hook answers them in tests. The native
// file selector cannot be answered that way (the chosen path is read back
// from the desktop's widget), so file selection goes through a replaceable
// chooser.

#include <functional>
#include <string>

#include <wx/dialog.h>

#include "plotter/surface.h"

class wxWindow;

// A modal message box: the text, and OK (with Cancel when asked for),
// titled and centred on its parent (on the screen without one).
class QuvMessageBox : public wxDialog {
 public:
  QuvMessageBox(wxWindow *parent, const std::string &text, const std::string &title,
                bool with_cancel);
  const std::string &Text() const { return text; }

 private:
  std::string text;
};

// A message box with an OK button.
void QuvMessage(const std::string &text, const std::string &title, wxWindow *parent);
// A message box with OK and Cancel; true for OK.
bool QuvConfirm(const std::string &text, const std::string &title, wxWindow *parent);

// Returns the chosen path, or empty when the user cancelled.
using QuvFileChooser = std::function<std::string(
    const std::string &title, const std::string &filter, bool save, wxWindow *parent)>;
// The chooser in use; the toolkit's file selector unless replaced.
extern QuvFileChooser quvFileChooser;
std::string QuvChooseFile(const std::string &title, const std::string &filter, bool save,
                          wxWindow *parent);

// Printing goes through the toolkit's own print dialog and PostScript
// printer (a print command or a file), whose device context the dialog
// hands out. The desktop's native print dialog hands out none outside the
// toolkit's printout framework. Called once at start-up.
void QuvUsePostScriptPrinting();

// The message sink of the windows: message boxes on the given window.
struct QuvBoxSink : MessageSink {
  explicit QuvBoxSink(wxWindow *owner) : parent(owner) {}
  void Message(const std::string &text, const std::string &title) override {
    QuvMessage(text, title, parent);
  }
  wxWindow *parent;
};

#endif  // PLOTTER_UI_QUVUI_H
