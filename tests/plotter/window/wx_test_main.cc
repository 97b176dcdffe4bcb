// The entry of the plotter's window tests: the toolkit is started once,
// without a main window, over the display that xvfb-run gives, and the
// tests then build windows and answer dialogs through hooks.

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "The window toolkit could not start: no display?\n");
    return 1;
  }
  std::setlocale(LC_NUMERIC, "C");
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
