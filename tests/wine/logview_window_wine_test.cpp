// The log viewer's window driven in this process: laid out anew when Windows tells it that its
// DPI changed (WM_DPICHANGED, which Wine itself never sends), its toolbar images included.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/clock_locale_win32.h"
#include "platform/win32/file_system_win32.h"
#include "resources/logview_resource.h"
#include "tests/wine/wine_support.h"
#include "viewer/win32/log_view_window.h"

namespace dormivo {
namespace {

// Returns the height in pixels whatever its sign: a negative lfHeight gives the character height,
// a positive one the cell height.
int FontHeight(HWND control) {
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

TEST(LogViewWindowOnWindows, ADpiChangeScalesFontsAndColumnsAndTakesTheSuggestedPlace) {
  winetest::ScratchFolder folder;
  folder.WriteFile("Log.dat", "[3/14/2026 9:05:07 PM]Backup>Power Off\r\n");
  platform::Win32FileSystem files;
  platform::Win32ClockLocale clock;
  {
    viewer::LogViewWindow window(GetModuleHandleA(nullptr), files, clock,
                                 folder.Path() + "Log.dat");
    ASSERT_TRUE(window.Create(SW_SHOWNOACTIVATE));
    HWND list = GetDlgItem(window.Window(), IDC_LIST);
    ASSERT_NE(list, nullptr);
    // Sent with no suggested rectangle to set the window at 96 DPI first, so the font height read
    // next is the base the rows scale from.
    SendMessageA(window.Window(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    const int fontAt96 = FontHeight(list);
    ASSERT_GT(fontAt96, 0);
    struct Row {
      const char* name;
      uint32_t dpi;
      RECT suggested;
    };
    // Each row changes the DPI and offers a rectangle that the window must take exactly; "back to
    // 100 %" shows that sizes are scaled from the 96 DPI base and not from the previous step.
    const Row rows[] = {
        {"to 200 %", 192, {40, 30, 1240, 990}},
        {"to 150 %", 144, {10, 20, 1150, 740}},
        {"back to 100 %", 96, {100, 100, 860, 580}},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      SendMessageA(window.Window(), WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                   reinterpret_cast<LPARAM>(&row.suggested));
      RECT bounds{};
      GetWindowRect(window.Window(), &bounds);
      EXPECT_TRUE(EqualRect(&bounds, &row.suggested))
          << bounds.left << "," << bounds.top << "-" << bounds.right << "," << bounds.bottom;
      for (int c = 0; c < 3; ++c) {
        // Each width is its 96 DPI width times dpi/96, so at 192 DPI a width w becomes 2w.
        EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0),
                  MulDiv(viewer::LogViewWindow::kColumnWidths[c], static_cast<int>(row.dpi), 96))
            << "column " << c;
      }
      // The font is allowed one pixel of slack, since heights are whole numbers.
      EXPECT_NEAR(FontHeight(list), fontAt96 * static_cast<double>(row.dpi) / 96, 1.0);
      // The list fills the room between the toolbar and the status bar.
      RECT client{};
      GetClientRect(window.Window(), &client);
      RECT listBounds{};
      GetWindowRect(list, &listBounds);
      // The list spans the full client width.
      EXPECT_EQ(listBounds.right - listBounds.left, client.right);
    }
  }
  // The window's end asked this thread's loop to quit; no later test should see that.
  MSG msg;
  // Removes any WM_QUIT left by the window's end so that a later test's message loop does not stop
  // at once.
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(LogViewWindowOnWindows, ToolbarImagesAreMadeForEachDpiAndNeverPileUp) {
  winetest::ScratchFolder folder;
  folder.WriteFile("Log.dat", "[3/14/2026 9:05:07 PM]Backup>Power Off\r\n");
  platform::Win32FileSystem files;
  platform::Win32ClockLocale clock;
  {
    viewer::LogViewWindow window(GetModuleHandleA(nullptr), files, clock,
                                 folder.Path() + "Log.dat");
    ASSERT_TRUE(window.Create(SW_SHOWNOACTIVATE));
    HWND toolbar = GetDlgItem(window.Window(), IDC_TOOLBAR);
    ASSERT_NE(toolbar, nullptr);
    SendMessageA(window.Window(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    // The image list is read afresh each time, since a DPI change may put a new list on the
    // toolbar.
    const auto imagesOf = [toolbar] {
      return reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0));
    };
    ASSERT_NE(imagesOf(), nullptr);
    const int count = ImageList_GetImageCount(imagesOf());
    // Print's index must lie inside the list for the buttons checked below to point at real
    // images.
    ASSERT_GT(count, STD_PRINT) << "the standard images, Save and Print among them";
    struct Row {
      const char* name;
      uint32_t dpi;
      int size;  // of each image, in pixels
    };
    const Row rows[] = {
        {"to 150 %", 144, 24},
        {"back to 100 %", 96, 16},
        {"to 150 % again", 144, 24},
        {"back to 100 % again", 96, 16},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      // The 760 by 480 window scaled to the row's DPI.
      RECT suggested{100, 100, 100 + MulDiv(760, static_cast<int>(row.dpi), 96),
                     100 + MulDiv(480, static_cast<int>(row.dpi), 96)};
      SendMessageA(window.Window(), WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                   reinterpret_cast<LPARAM>(&suggested));
      HIMAGELIST images = imagesOf();
      ASSERT_NE(images, nullptr);
      int cx = 0;
      int cy = 0;
      ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
      // 16 pixels at 96 DPI scale to 24 at 144 (16 × 144 / 96).
      EXPECT_EQ(cx, row.size);
      EXPECT_EQ(cy, row.size);
      // The buttons are laid out around images of that size.
      EXPECT_GE(HIWORD(SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0)), row.size);
      // Repeated changes keep the image count, so images are replaced and not added.
      EXPECT_EQ(ImageList_GetImageCount(images), count) << "as many images as at the start";
      // The two buttons show Save and Print of that list.
      ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 2);
      const int expected[2] = {STD_FILESAVE, STD_PRINT};
      for (int i = 0; i < 2; ++i) {
        TBBUTTON button{};
        ASSERT_TRUE(SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(&button)));
        EXPECT_EQ(button.iBitmap, expected[i]) << "button " << i;
      }
    }
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace dormivo
