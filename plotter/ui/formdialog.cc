/*
 * Builds a dialog from a list of items, each pairing a wx control with an untyped pointer to a
 * caller's variable. The public Add methods create the control and hand it to the private Add,
 * which places it in the current row and returns its index. A bound variable is read when its item
 * is added; after that the control holds the live value, and the item accessors work on the
 * control. Show runs the modal loop, has CheckItems approve the texts and only then lets
 * WriteItems copy the values back. The item's kind decides the type its pointer is cast to, so an
 * Add method and WriteItems must agree on it.
 */
#include "plotter/ui/formdialog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "plotter/dialoghelp.h"
#include "plotter/plotformat.h"
#include "plotter/ui/quvui.h"

namespace {
wxString W(const std::string &s) { return wxString::FromUTF8(s); }
std::string U(const wxString &s) { return std::string(s.utf8_str()); }

// A long as strtol reads it, with nothing but blanks after it and no
// overflow.
bool ParseLong(const std::string &text, long *value) {
  // The value is set only on success. "12 " gives 12; "12.5" stops at the point and is refused,
  // and so is an empty text, where end stays at begin.
  const char *begin = text.c_str();
  char *end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (*end != '\0') return false;
  *value = v;
  return true;
}

bool ParseDouble(const std::string &text, double *value) {
  return CheckFloatText(text, -HUGE_VAL, HUGE_VAL, value);
}
}  // namespace

FormWindow::FormWindow(wxWindow *parent, const wxString &title, FormDialog *owner)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      form(owner) {}

// Opens the first row at once, because Add needs a current row. The status starts as Cancel, so a
// form that was never answered does not read as accepted.
FormDialog::FormDialog(wxWindow *parent, const std::string &title, bool buttons)
    : window(new FormWindow(parent, W(title), this)),
      rows(new wxBoxSizer(wxVERTICAL)),
      row(nullptr),
      with_buttons(buttons),
      status(kStatusCancel) {
  NewLine();
  // The handler does not call Skip, so wxDialog's own OK handling, which would end the dialog,
  // does not run and OnOk can keep it open.
  window->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOk(); }, wxID_OK);
}

FormDialog::~FormDialog() {
  // Shown modally or hidden by now: nothing is pending on it.
  window->Hide();
  // The window owns its child controls, so the control pointers kept in items die with it.
  delete window;
}

void FormDialog::NewLine() {
  // The new sizer belongs to rows; the member row only marks where the next items go.
  row = new wxBoxSizer(wxHORIZONTAL);
  rows->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 6);
}

// Leaves control null; Add fills it in before the item joins the list.
FormDialog::Item FormDialog::MakeItem(Kind kind, const std::string &label, void *target) {
  Item item;
  item.kind = kind;
  item.label = label;
  item.target = target;
  return item;
}

// Puts the control in the current row, after a separate label for the kinds that do not show their
// label themselves. Items are only ever appended, so the index returned stays valid for the life
// of the form.
int FormDialog::Add(Item item, wxWindow *control) {
  const bool labelled = item.kind != kCheck && item.kind != kMessage && item.kind != kButton;
  if (labelled && !item.label.empty()) {
    row->Add(new wxStaticText(window, wxID_ANY, W(item.label)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  item.control = control;
  items.push_back(std::move(item));
  return static_cast<int>(items.size()) - 1;
}

int FormDialog::AddText(const std::string &label, std::string *value, int width) {
  auto *c = new wxTextCtrl(window, wxID_ANY, W(*value), wxDefaultPosition, wxSize(width, -1));
  return Add(MakeItem(kText, label, value), c);
}

int FormDialog::AddLong(const std::string &label, long *value, int width) {
  auto *c = new wxTextCtrl(window, wxID_ANY, W(PlotPrintf("%ld", *value)), wxDefaultPosition,
                           wxSize(width, -1));
  return Add(MakeItem(kLong, label, value), c);
}

int FormDialog::AddFloat(const std::string &label, float *value, int width) {
  auto *c = new wxTextCtrl(window, wxID_ANY, W(FloatText(*value)), wxDefaultPosition,
                           wxSize(width, -1));
  return Add(MakeItem(kFloat, label, value), c);
}

int FormDialog::AddFloatText(const std::string &label, std::string *text, double lo, double hi,
                             int width) {
  auto *c = new wxTextCtrl(window, wxID_ANY, W(*text), wxDefaultPosition, wxSize(width, -1));
  Item item = MakeItem(kFloatText, label, text);
  // The bounds stay in double and are used by CheckItems, both for the test and for the message.
  item.lo = lo;
  item.hi = hi;
  return Add(std::move(item), c);
}

int FormDialog::AddCheck(const std::string &label, int *value) {
  auto *c = new wxCheckBox(window, wxID_ANY, W(label));
  c->SetValue(*value != 0);
  const int n = Add(MakeItem(kCheck, label, value), c);
  // Captures the index and not a reference, since later Adds may move the items in memory. The
  // callback is looked up at each click, so OnCheckChange can install it afterwards.
  c->Bind(wxEVT_CHECKBOX, [this, n](wxCommandEvent &e) {
    if (items[static_cast<std::size_t>(n)].on_change) {
      items[static_cast<std::size_t>(n)].on_change(e.IsChecked());
    }
  });
  return n;
}

int FormDialog::AddChoice(const std::string &label, const std::vector<std::string> &choices,
                          int *index) {
  wxArrayString texts;
  for (const std::string &s : choices) texts.Add(W(s));
  auto *c = new wxChoice(window, wxID_ANY, wxDefaultPosition, wxDefaultSize, texts);
  // An index outside the list leaves nothing selected; ItemChoice then gives -1, and OK writes
  // that back unless the user picks an entry.
  if (*index >= 0 && *index < static_cast<int>(choices.size())) c->SetSelection(*index);
  return Add(MakeItem(kChoice, label, index), c);
}

int FormDialog::AddSlider(const std::string &label, long *value, long lo, long hi, int width) {
  // Clamps the starting position: with a range of 2 to 10, a value of 15 starts at 10, and OK
  // stores 10 even if the slider was not touched.
  const long v = *value < lo ? lo : (*value > hi ? hi : *value);
  auto *c = new wxSlider(window, wxID_ANY, static_cast<int>(v), static_cast<int>(lo),
                         static_cast<int>(hi), wxDefaultPosition, wxSize(width, -1),
                         wxSL_HORIZONTAL | wxSL_LABELS);
  return Add(MakeItem(kSlider, label, value), c);
}

int FormDialog::AddMessage(const std::string &text) {
  return Add(MakeItem(kMessage, text, nullptr), new wxStaticText(window, wxID_ANY, W(text)));
}

int FormDialog::AddButton(const std::string &label, std::function<void()> action) {
  auto *c = new wxButton(window, wxID_ANY, W(label));
  Item item = MakeItem(kButton, label, nullptr);
  item.action = std::move(action);
  const int n = Add(std::move(item), c);
  // A click goes through PressButton, so pressing the button from code takes the same path.
  c->Bind(wxEVT_BUTTON, [this, n](wxCommandEvent &) { PressButton(n); });
  return n;
}

// Returns while the window is still up, so the caller must keep the form alive and let events be
// processed. The items are never written back on this path.
void FormDialog::ShowModeless() {
  window->SetSizerAndFit(rows);
  window->Centre(wxBOTH);
  window->Show();
}

// Call it once per form, and not together with ShowModeless: it hands rows over to the window's
// sizer tree.
int FormDialog::Show() {
  auto *outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(rows, 1, wxEXPAND | wxBOTTOM, 6);
  if (with_buttons) {
    outer->Add(window->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  }
  window->SetSizerAndFit(outer);
  window->Centre(wxBOTH);
  // The OK button refuses bad items itself; a dialog answered without its
  // button (a hook) is checked here, and shown again until it passes.
  for (;;) {
    if (window->ShowModal() != wxID_OK) {
      status = kStatusCancel;
      return status;
    }
    std::string message;
    if (CheckItems(&message)) break;
    QuvMessage(message, "Message", window);
  }
  // Runs after the check has passed, so the number texts are known to parse.
  WriteItems();
  status = kStatusOk;
  return status;
}

void FormDialog::OnOk() {
  std::string message;
  if (!CheckItems(&message)) {
    QuvMessage(message, "Message", window);
    return;
  }
  // Ends the ShowModal call in Show, which then checks the items once more before writing them.
  window->EndModal(wxID_OK);
}

// Stops at the first bad item, so the user sees one message at a time, in the order the items were
// added.
bool FormDialog::CheckItems(std::string *message) const {
  for (const Item &item : items) {
    // The index comes from the item's address, which works because the loop takes references into
    // the vector's contiguous storage. Kinds without a text control give an empty text and fall to
    // the default case.
    const std::string text = ItemText(static_cast<int>(&item - items.data()));
    double d = 0;
    long l = 0;
    switch (item.kind) {
      case kLong:
        if (!ParseLong(text, &l)) {
          *message = item.label + " needs a whole number";
          return false;
        }
        break;
      case kFloat:
        if (!ParseDouble(text, &d)) {
          *message = (item.label.empty() ? std::string("Each item") : item.label) +
                     " needs a number";
          return false;
        }
        break;
      case kFloatText:
        if (!CheckFloatText(text, item.lo, item.hi, &d)) {
          *message = PlotPrintf("%s needs a number from %3.3f to %3.3f", item.label.c_str(),
                                item.lo, item.hi);
          return false;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

void FormDialog::WriteItems() {
  for (std::size_t i = 0; i < items.size(); i++) {
    const Item &item = items[i];
    const int n = static_cast<int>(i);
    switch (item.kind) {
      case kText:
      case kFloatText:
        *static_cast<std::string *>(item.target) = ItemText(n);
        break;
      case kLong:
        ParseLong(ItemText(n), static_cast<long *>(item.target));
        break;
      case kFloat: {
        double d = 0;
        // Parsed into a local double first, because the target is a float and cannot be passed to
        // ParseDouble.
        if (ParseDouble(ItemText(n), &d)) *static_cast<float *>(item.target) = static_cast<float>(d);
        break;
      }
      case kCheck:
        *static_cast<int *>(item.target) = ItemChecked(n) ? 1 : 0;
        break;
      case kChoice:
        *static_cast<int *>(item.target) = ItemChoice(n);
        break;
      case kSlider:
        *static_cast<long *>(item.target) = ItemSlider(n);
        break;
      // Messages and buttons have a null target and must not reach a cast.
      default:
        break;
    }
  }
}

int FormDialog::Find(const std::string &label, int nth) const {
  for (std::size_t i = 0; i < items.size(); i++) {
    // nth is lowered only on a label match: with nth 2 the first match brings it to 1 and the
    // second to 0, which is returned. An nth below 1 matches nothing.
    if (items[i].label == label && --nth == 0) return static_cast<int>(i);
  }
  return -1;
}

std::string FormDialog::ItemLabel(int item) const {
  return items.at(static_cast<std::size_t>(item)).label;
}

std::string FormDialog::ItemText(int item) const {
  // An item number out of range throws from at(); an item of another kind fails the cast and gives
  // an empty text.
  auto *c = dynamic_cast<wxTextCtrl *>(items.at(static_cast<std::size_t>(item)).control);
  return c ? U(c->GetValue()) : std::string();
}

void FormDialog::SetItemText(int item, const std::string &text) {
  if (auto *c = dynamic_cast<wxTextCtrl *>(items.at(static_cast<std::size_t>(item)).control)) {
    // ChangeValue, unlike SetValue, sends no text event.
    c->ChangeValue(W(text));
  }
}

bool FormDialog::ItemChecked(int item) const {
  auto *c = dynamic_cast<wxCheckBox *>(items.at(static_cast<std::size_t>(item)).control);
  return c && c->GetValue();
}

void FormDialog::SetItemCheck(int item, bool on) {
  auto *c = dynamic_cast<wxCheckBox *>(items.at(static_cast<std::size_t>(item)).control);
  // Setting the state it already has does nothing, so a callback that sets the same state again
  // cannot loop.
  if (!c || c->GetValue() == on) return;
  c->SetValue(on);
  // SetValue sends no event; switching in code acts as a click does.
  const Item &it = items[static_cast<std::size_t>(item)];
  if (it.on_change) it.on_change(on);
}

int FormDialog::ItemChoice(int item) const {
  auto *c = dynamic_cast<wxChoice *>(items.at(static_cast<std::size_t>(item)).control);
  return c ? c->GetSelection() : -1;
}

void FormDialog::SetItemChoice(int item, int index) {
  if (auto *c = dynamic_cast<wxChoice *>(items.at(static_cast<std::size_t>(item)).control)) {
    c->SetSelection(index);
  }
}

long FormDialog::ItemSlider(int item) const {
  auto *c = dynamic_cast<wxSlider *>(items.at(static_cast<std::size_t>(item)).control);
  return c ? c->GetValue() : 0;
}

void FormDialog::SetItemSlider(int item, long value) {
  if (auto *c = dynamic_cast<wxSlider *>(items.at(static_cast<std::size_t>(item)).control)) {
    c->SetValue(static_cast<int>(value));
  }
}

// Affects only whether the user can reach the control: CheckItems and WriteItems treat a disabled
// item like the others.
void FormDialog::EnableItem(int item, bool on) {
  items.at(static_cast<std::size_t>(item)).control->Enable(on);
}

bool FormDialog::ItemEnabled(int item) const {
  return items.at(static_cast<std::size_t>(item)).control->IsEnabled();
}

void FormDialog::PressButton(int item) {
  // A copy: the action shows dialogs of its own and must stay whole while
  // it runs.
  const std::function<void()> action = items.at(static_cast<std::size_t>(item)).action;
  if (action) action();
}

// Replaces an earlier callback and does not call it for the present state; the caller sets up the
// starting state itself.
void FormDialog::OnCheckChange(int item, std::function<void(bool)> on_change) {
  items.at(static_cast<std::size_t>(item)).on_change = std::move(on_change);
}
