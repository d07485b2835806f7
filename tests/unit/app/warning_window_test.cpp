// The warning window's conduct against the fake desktop: where it is placed when it appears, how
// it follows a DPI change, what an activation does to the focus and the keys, and which system
// commands, closes and clicks it takes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/form_design.h"
#include "app/form_layout.h"
#include "app/form_windows.h"
#include "app/warning_window.h"
#include "platform/win_constants.h"
#include "tests/fakes/call_text.h"
#include "tests/fakes/fake_ui.h"

namespace dormivo {
namespace {

class NoEvents final : public EventSink {
 public:
  void Dispatch(FormEvent) override {}
};

// The layer's side in the fake: each layout applied resizes the form as the real layer does
// (SetWindowPos keeping its top-left corner); the cursor's monitor is set by the test.
class FakeSurface final : public FormSurface {
 public:
  FakeSurface(fakes::FakeUi& ui, const FormWindows& windows) : ui_(ui), windows_(windows) {}
  void ApplyLayout(const FormLayout& layout) override {
    dpis.push_back(layout.dpi);
    ui_.SetWindowPos(windows_.form, 0, 0, 0, layout.clientWidth, layout.clientHeight,
                     win::kSwpNoMove | win::kSwpNoZorder | win::kSwpNoActivate);
  }
  MonitorArea CursorMonitor() override {
    ++monitorLookups;
    return cursorMonitor;
  }

  MonitorArea cursorMonitor{{0, 0, 1280, 984}, 96};
  std::vector<uint32_t> dpis;
  int monitorLookups = 0;

 private:
  fakes::FakeUi& ui_;
  const FormWindows& windows_;
};

constexpr platform::Rect kPrimary{0, 0, 1280, 984};  // 1280 × 1024 with a 40-pixel taskbar

struct Warning {
  fakes::FakeUi ui;
  NoEvents sink;
  platform::WindowHandle application = ui.CreateApplicationWindow("Notifier", sink);
  FormWindows form = ui.CreateFormWindows(application);
  FakeSurface surface{ui, form};
  WarningWindow warning{ui, surface};

  explicit Warning(uint32_t dpi = 96) { warning.Created(form.form, dpi, kPrimary); }
  platform::Rect Bounds() const { return ui.WindowOf(form.form).rect; }
  // ShowWindow as the layer runs it.
  void ShowWindow(int32_t command) {
    warning.BeforeShowWindow(command);
    ui.ShowWindow(form.form, command);
    warning.AfterShowWindow(command);
  }
};

std::string Text(const platform::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(WarningWindow, IsLaidOutAndCentredWhenCreated) {
  Warning w(144);
  EXPECT_EQ(w.surface.dpis, std::vector<uint32_t>{144});
  // 711 × 191 at 150 %, centred in the primary work area, on top, not activated.
  EXPECT_EQ(Text(w.Bounds()), Text({284, 396, 995, 587}));
  EXPECT_EQ(w.ui.CallsOf("SetWindowPos").back(),
            "SetWindowPos(0x110," + fakes::Hex(win::kHwndTopmost) + ",284,396,711,191,0x10)");
  EXPECT_EQ(w.surface.monitorLookups, 0) << "placed on its own monitor, not the cursor's";
}

TEST(WarningWindow, AppearingPlacesItOnTheMonitorThatHoldsTheCursor) {
  struct Row {
    const char* name;
    MonitorArea monitor;
    platform::Rect bounds;
    std::vector<uint32_t> layouts;  // after the one at creation
  };
  const Row rows[] = {
      {"the primary monitor", {kPrimary, 96}, {403, 428, 877, 555}, {}},
      {"a monitor left of the primary", {{-1920, 0, 0, 1040}, 96}, {-1197, 456, -723, 583}, {}},
      {"a monitor above the primary", {{0, -1080, 1920, -40}, 96}, {723, -624, 1197, -497}, {}},
      {"a taskbar on the left", {{62, 0, 1280, 1024}, 96}, {434, 448, 908, 575}, {}},
      {"a monitor at 150 %", {{1280, 0, 3200, 1040}, 144}, {1884, 424, 2595, 615}, {144}},
      {"a work area smaller than the window", {{10, 20, 400, 100}, 96}, {10, 20, 484, 147}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Warning w;
    w.surface.dpis.clear();
    w.surface.cursorMonitor = row.monitor;
    w.ShowWindow(win::kSwShowNoActivate);
    EXPECT_EQ(Text(w.Bounds()), Text(row.bounds));
    EXPECT_EQ(w.surface.dpis, row.layouts);
    const std::string topmost = "SetWindowPos(0x110," + fakes::Hex(win::kHwndTopmost) + ",";
    EXPECT_EQ(w.ui.CallsOf("SetWindowPos").back().compare(0, topmost.size(), topmost), 0)
        << "placed on top of the other windows";
    EXPECT_TRUE(w.ui.WindowOf(w.form.form).visible);
  }
}

TEST(WarningWindow, IsPlacedOnlyWhenItAppears) {
  struct Row {
    const char* name;
    bool visibleBefore;
    int32_t command;
    bool placed;
  };
  const Row rows[] = {
      {"hidden, shown", false, win::kSwShowNoActivate, true},
      {"hidden, shown with activation", false, win::kSwShow, true},
      {"shown, shown again", true, win::kSwShowNoActivate, false},
      {"shown, hidden", true, win::kSwHide, false},
      {"hidden, hidden", false, win::kSwHide, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Warning w;
    if (row.visibleBefore)
      w.ui.ShowWindow(w.form.form, win::kSwShowNoActivate);
    w.surface.cursorMonitor = {{-1920, 0, 0, 1040}, 96};
    const size_t before = w.ui.CallsOf("SetWindowPos").size();
    w.ShowWindow(row.command);
    EXPECT_EQ(w.ui.CallsOf("SetWindowPos").size() > before, row.placed);
    EXPECT_EQ(w.surface.monitorLookups, row.placed ? 1 : 0);
  }
}

TEST(WarningWindow, TheSystemsOwnDpiForTheWindowHasTheLastWord) {
  // The cursor's monitor reports 144, but the system keeps the window at 96 (a process it does
  // not scale per monitor): laid out at 144, then once more at 96, and centred at that size.
  Warning w;
  w.surface.dpis.clear();
  w.surface.cursorMonitor = {kPrimary, 144};
  w.ui.windowDpi = 96;
  w.ShowWindow(win::kSwShowNoActivate);
  EXPECT_EQ(w.surface.dpis, (std::vector<uint32_t>{144, 96}));
  EXPECT_EQ(Text(w.Bounds()), Text({403, 428, 877, 555}));
  EXPECT_EQ(w.warning.Layout().dpi, 96u);
}

TEST(WarningWindow, ADpiChangeLaysItOutAnewAtTheSuggestedPlace) {
  struct Row {
    const char* name;
    bool shown;
    bool clippedToIt;  // the cursor was confined to the warning
    bool hasSuggestion;
    uint32_t dpi;
    platform::Rect bounds;
    std::optional<platform::Rect> clip;
  };
  const platform::Rect elsewhere{0, 0, 100, 100};
  const platform::Rect centred{403, 428, 877, 555};
  const platform::Rect moved{200, 150, 1148, 404};  // at 200 %
  const Row rows[] = {
      {"shown and confined: the confinement follows", true, true, true, 192, moved, moved},
      {"shown, confined elsewhere: left alone", true, false, true, 192, moved, elsewhere},
      {"hidden: the confinement is not the warning's", false, true, true, 192, moved, centred},
      {"to 125 %, a suggested size off by one",
       true,
       true,
       true,
       120,
       {200, 150, 793, 309},
       platform::Rect{200, 150, 793, 309}},
      {"no suggestion: laid out where it is",
       true,
       true,
       false,
       192,
       {403, 428, 1351, 682},
       centred},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Warning w;
    if (row.shown)
      w.ShowWindow(win::kSwShowNoActivate);
    const platform::Rect clip = row.clippedToIt ? w.Bounds() : elsewhere;
    w.ui.ClipCursor(&clip);
    const platform::Rect suggested{200, 150, 200 + ScaleToDpi(474, row.dpi) + 1,
                                   150 + ScaleToDpi(127, row.dpi)};
    w.warning.DpiChanged(row.dpi, row.hasSuggestion ? &suggested : nullptr);
    EXPECT_EQ(Text(w.Bounds()), Text(row.bounds));
    EXPECT_EQ(w.warning.Layout().dpi, row.dpi);
    EXPECT_EQ(w.surface.dpis.back(), row.dpi);
    ASSERT_TRUE(w.ui.Clip().has_value());
    EXPECT_EQ(Text(*w.ui.Clip()), Text(*row.clip));
  }
}

TEST(WarningWindow, ADpiChangeWhileItIsPlacedLeavesThePlaceToThePlacement) {
  // Windows sends WM_DPICHANGED while the placement moves the form onto a monitor of another
  // DPI; the suggestion then must not move it off the centre.
  Warning w;
  bool sent = false;
  w.ui.OnSetWindowPos([&] {
    if (sent)
      return;
    sent = true;
    const platform::Rect suggested{0, 0, 711, 191};
    w.warning.DpiChanged(144, &suggested);
  });
  w.surface.cursorMonitor = {{1280, 0, 3200, 1040}, 96};
  w.ShowWindow(win::kSwShowNoActivate);
  ASSERT_TRUE(sent);
  EXPECT_EQ(w.warning.Layout().dpi, 144u);
  EXPECT_EQ(w.Bounds().left, 2003) << "centred on the cursor's monitor: " << Text(w.Bounds());
}

TEST(WarningWindow, AnActivationOtherThanByAClickHoldsKeysBackForASecond) {
  struct Row {
    const char* name;
    bool byClick;
    uint64_t keyAfter;
    bool held;
  };
  const Row rows[] = {
      {"a click: keys at once", true, 0, false},
      {"Alt+Tab: a key at once is held", false, 0, true},
      {"Alt+Tab: a key 999 ms later is held", false, 999, true},
      {"Alt+Tab: a key after the second is taken", false, 1000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Warning w;
    w.ui.Advance(5000);
    EXPECT_FALSE(w.warning.KeyHeldBack()) << "before any activation";
    w.warning.Activated(row.byClick);
    w.ui.Advance(row.keyAfter);
    EXPECT_EQ(w.warning.KeyHeldBack(), row.held);
  }
  // A click after an activation by other means lifts the guard at once.
  Warning w;
  w.warning.Activated(false);
  w.warning.Activated(true);
  EXPECT_FALSE(w.warning.KeyHeldBack());
}

TEST(WarningWindow, ActivationFocusesNoButtonFirstAndKeepsThePersonsChoice) {
  Warning w;
  w.ShowWindow(win::kSwShowNoActivate);
  w.warning.Activated(true);
  EXPECT_EQ(w.ui.Focus(), w.form.form) << "the form itself, so that Enter and Space press nothing";
  // The person tabs to Delay, another window takes the activation, the warning gets it back.
  w.ui.SetFocus(w.form.btnDelay);
  w.warning.Deactivated();
  w.ui.SetFocus(0x999);
  w.warning.Activated(false);
  EXPECT_EQ(w.ui.Focus(), w.form.btnDelay);
  // The focus of another program is not the warning's to remember.
  w.ui.SetFocus(0x999);
  w.warning.Deactivated();
  w.warning.Activated(true);
  EXPECT_EQ(w.ui.Focus(), w.form.btnDelay);
  // Its taskbar button gives the remembered control the focus too.
  w.ui.SetFocus(w.application);
  w.warning.ApplicationFocused();
  EXPECT_EQ(w.ui.Focus(), w.form.btnDelay);
  // Hidden (Delay) and back: a new warning starts with no button focused.
  w.ShowWindow(win::kSwHide);
  w.ShowWindow(win::kSwShowNoActivate);
  w.warning.Activated(true);
  EXPECT_EQ(w.ui.Focus(), w.form.form);
}

TEST(WarningWindow, TheTaskbarButtonOfAHiddenWarningFocusesNothing) {
  Warning w;
  w.warning.ApplicationFocused();
  EXPECT_TRUE(w.ui.CallsOf("SetFocus").empty());
}

TEST(WarningWindow, IgnoresMinimiseRestoreAndCloseAndPassesTheRestOn) {
  struct Row {
    const char* name;
    uintptr_t command;
    bool ignored;
  };
  const Row rows[] = {
      {"minimise", win::kScMinimize, true},
      {"restore", win::kScRestore, true},
      {"restore by a double click on the caption (low bits set)", win::kScRestore | 2, true},
      {"minimise from the keyboard menu", win::kScMinimize | 0xF, true},
      {"maximise", win::kScMaximize, false},
      {"close", win::kScClose, false},
      {"monitor power (the monitor-off action)", win::kScMonitorpower, false},
      {"screen saver (the screen-saver action)", win::kScScreensave, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WarningWindow::IgnoresSystemCommand(row.command), row.ignored);
  }
  EXPECT_TRUE(WarningWindow::IgnoresClose());
  EXPECT_EQ(WarningWindow::MouseActivate(), win::kMaActivate)
      << "the click that activates the warning also presses the button under it";
}

}  // namespace
}  // namespace dormivo
