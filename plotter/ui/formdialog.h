#ifndef PLOTTER_UI_FORMDIALOG_H
#define PLOTTER_UI_FORMDIALOG_H

// FormDialog: the one way every plotter dialog is built. Items are added in
// order, each bound to a variable of the caller, and laid out in rows (a
// new line starts the next row). Show() fits the dialog to its items,
// centres it and shows it modally; OK writes every item's value into its
// variable, Cancel writes nothing. The status is then 1 (OK) or 4 (Cancel).
//
// Items whose text must be a number (long, float, float with a range) are
// checked when OK is pressed, on the text as typed: a text that is no
// number, or a float outside its range (checked in double, so a bound such
// as full_to + 1e-9 is not failed by a value's float rounding), shows a
// message and keeps the dialog open.
//
// Invariant: every bound variable outlives the dialog's Show(); buttons
// act at once, through the caller's function, and may change items.

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxBoxSizer;
class wxWindow;
class FormDialog;

// The toolkit's dialog of a form; tests reach the form through it (a
// modal-dialog hook sees the dialog only).
class FormWindow : public wxDialog {
 public:
  FormWindow(wxWindow *parent, const wxString &title, FormDialog *owner);
  FormDialog *Form() const { return form; }

 private:
  FormDialog *form;
};

class FormDialog {
 public:
  static constexpr int kStatusOk = 1;
  static constexpr int kStatusCancel = 4;

  // A dialog with the title; with_buttons adds OK and Cancel.
  FormDialog(wxWindow *parent, const std::string &title, bool with_buttons = true);
  ~FormDialog();
  FormDialog(const FormDialog &) = delete;
  FormDialog &operator=(const FormDialog &) = delete;

  // Each Add returns the item's number, counted from 0 in the order added.
  // A width of -1 is the toolkit's default; an empty label shows none.
  int AddText(const std::string &label, std::string *value, int width = -1);
  int AddLong(const std::string &label, long *value, int width = -1);
  int AddFloat(const std::string &label, float *value, int width = -1);
  // A float item held as its typed text, refused outside [lo, hi].
  int AddFloatText(const std::string &label, std::string *text, double lo, double hi,
                   int width = -1);
  int AddCheck(const std::string &label, int *value);
  // A choice among texts, bound to the 0-based index of the chosen one.
  int AddChoice(const std::string &label, const std::vector<std::string> &choices, int *index);
  int AddSlider(const std::string &label, long *value, long lo, long hi, int width = -1);
  int AddMessage(const std::string &text);
  int AddButton(const std::string &label, std::function<void()> action);
  void NewLine();

  // Shows the dialog modally and returns the status (1 OK, 4 Cancel).
  int Show();
  // Shows the dialog without waiting (the progress dialog); no status.
  void ShowModeless();
  int Status() const { return status; }
  FormWindow *Window() const { return window; }

  // Item access, for the buttons' actions and for tests.
  // The nth (from 1) item whose label is label, or -1.
  int Find(const std::string &label, int nth = 1) const;
  int NumItems() const { return static_cast<int>(items.size()); }
  std::string ItemLabel(int item) const;
  // Text, long and float items: the text shown.
  std::string ItemText(int item) const;
  void SetItemText(int item, const std::string &text);
  bool ItemChecked(int item) const;
  void SetItemCheck(int item, bool on);
  int ItemChoice(int item) const;
  void SetItemChoice(int item, int index);
  long ItemSlider(int item) const;
  void SetItemSlider(int item, long value);
  void EnableItem(int item, bool on);
  bool ItemEnabled(int item) const;
  // Runs a button's action, as a click does.
  void PressButton(int item);
  // Calls on_change with the new state whenever the check box is switched.
  void OnCheckChange(int item, std::function<void(bool)> on_change);

  // Whether every item's text is acceptable; the message otherwise.
  bool CheckItems(std::string *message) const;

 private:
  enum Kind { kText, kLong, kFloat, kFloatText, kCheck, kChoice, kSlider, kMessage, kButton };
  struct Item {
    Kind kind = kText;
    std::string label;
    wxWindow *control = nullptr;
    void *target = nullptr;  // the bound variable, by kind
    double lo = 0, hi = 0;
    std::function<void()> action;
    std::function<void(bool)> on_change;
  };

  static Item MakeItem(Kind kind, const std::string &label, void *target);
  int Add(Item item, wxWindow *control);
  void WriteItems();
  void OnOk();

  FormWindow *window;
  wxBoxSizer *rows;
  wxBoxSizer *row;
  std::vector<Item> items;
  bool with_buttons;
  int status;
};

#endif  // PLOTTER_UI_FORMDIALOG_H
