/*
 * Puts the plotter's messages, confirmations and file questions to the user, each modal to the
 * given parent. Messages and confirmations share one dialog class and differ in the Cancel button
 * and in whether the answer is used, while QuvChooseFile goes through the replaceable
 * quvFileChooser.
 */
#include "plotter/ui/quvui.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/prntbase.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
std::string ToolkitChooser(const std::string &title, const std::string &filter, bool save,
                           wxWindow *parent) {
  // Cancelling yields an empty string, which callers take as no choice.
  const wxString name =
      wxFileSelector(wxString::FromUTF8(title), wxEmptyString, wxEmptyString, wxEmptyString,
                     wxString::FromUTF8(filter), save ? wxFD_SAVE : wxFD_OPEN, parent);
  return std::string(name.utf8_str());
}
}  // namespace

QuvFileChooser quvFileChooser = ToolkitChooser;

QuvMessageBox::QuvMessageBox(wxWindow *parent, const std::string &message, const std::string &title,
                             bool with_cancel)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(title)), text(message) {
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(message)), 1, wxALL, 16);
  column->Add(CreateStdDialogButtonSizer(with_cancel ? wxOK | wxCANCEL : wxOK), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(column);
  if (parent) {
    CentreOnParent(wxBOTH);
  } else {
    CentreOnScreen(wxBOTH);
  }
}

void QuvMessage(const std::string &text, const std::string &title, wxWindow *parent) {
  QuvMessageBox box(parent, text, title, false);
  box.ShowModal();
}

bool QuvConfirm(const std::string &text, const std::string &title, wxWindow *parent) {
  QuvMessageBox box(parent, text, title, true);
  // Closing the box in any way other than OK counts as a refusal.
  return box.ShowModal() == wxID_OK;
}

std::string QuvChooseFile(const std::string &title, const std::string &filter, bool save,
                          wxWindow *parent) {
  // Calling an empty std::function would throw, so an unset chooser answers like a cancelled one.
  return quvFileChooser ? quvFileChooser(title, filter, save, parent) : std::string();
}

// The toolkit takes ownership of the factory.
void QuvUsePostScriptPrinting() { wxPrintFactory::SetPrintFactory(new wxNativePrintFactory); }
