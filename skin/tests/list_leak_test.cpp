// A thousand create/destroy cycles of a dialog holding one of each list
// control of Veneer.dll (bound from the dialog's template, skinned with every
// image, filled and painted) leave no GDI object, window or cached image.
#include <gtest/gtest.h>
#include "skin/tests/leak_cycles.h"
#include "skin/tests/list_test_resource.h"
#include "skin/tests/list_test_support.h"
#include "skin/skin_list_box.h"
#include "skin/skin_list_ctrl.h"
#include "skin/skin_tree_ctrl.h"

namespace {

// DDX_Control subclasses the four controls of the hidden template when MFC's dialog initialisation
// runs DoDataExchange during Create. The members are skinned wrappers over the template's windows.
class ListsDialog : public CDialog {
 public:
  ListsDialog() : CDialog(IDD_LISTS_HIDDEN) {}
  CSkinListBox m_box;
  CSkinListCtrl m_list;
  CSkinTreeCtrl m_tree;
  // A stand-alone header control, separate from the list control's own header.
  CSkinHeaderCtrl m_header;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_LISTS_BOX, m_box);
    DDX_Control(dx, IDC_LISTS_CTRL, m_list);
    DDX_Control(dx, IDC_LISTS_TREE, m_tree);
    DDX_Control(dx, IDC_LISTS_HEADER, m_header);
  }
};

// Each round skins, fills and paints every list control. It uses two images so that normal and
// selected states take references to different cache entries.
void OneCycle(const std::wstring& image, const std::wstring& other) {
  ListsDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_LISTS_HIDDEN));
  RECT margins = {2, 2, 2, 2};
  dialog.m_box.SetBackNormalImage(image.c_str(), &margins);
  dialog.m_box.SetHovenImage(image.c_str(), &margins);
  dialog.m_box.SetSelectImage(other.c_str(), &margins);
  dialog.m_box.AddString(L"one");
  // A non-ASCII item, so text drawing handles wide characters as well.
  dialog.m_box.AddString(L"二");
  dialog.m_box.SetCurSel(1);
  dialog.m_box.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));

  CSkinListCtrl& list = dialog.m_list;
  // The list control's own header must already be subclassed before its images are set.
  ASSERT_NE(nullptr, list.GetSkinHeader().m_hWnd) << "the header is bound";
  list.InsertColumn(0, L"Name", LVCFMT_LEFT, 60);
  list.InsertItem(0, L"one");
  list.InsertItem(1, L"two");
  list.SetHovenImage(image.c_str(), &margins);
  list.SetSelectImage(other.c_str(), &margins);
  list.SetCheckImage(image.c_str(), other.c_str());
  // Two images are inserted at index 0, the second one before the first.
  list.InsertImage(0, image.c_str());
  list.InsertImage(0, other.c_str());
  list.SetItemHeight(22);
  list.GetSkinHeader().SetBackImage(image.c_str(), &margins);
  list.GetSkinHeader().SetPressImage(other.c_str());
  list.GetSkinHeader().SetGridImage(image.c_str());
  // (10, 35) lies below the header row, so the hover image has an item to use.
  list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 35));

  CSkinTreeCtrl& tree = dialog.m_tree;
  HTREEITEM root = tree.InsertItem(L"root");
  HTREEITEM child = tree.InsertItem(L"child", root);
  tree.SetButtonImage(image.c_str());
  tree.SetHovenImage(image.c_str(), &margins);
  tree.SetPressImage(other.c_str(), &margins);
  tree.InsertImage(root, image.c_str());
  tree.InsertImage(child, other.c_str());
  tree.SelectItem(child);

  HDITEMW column = {};
  column.mask = HDI_TEXT | HDI_WIDTH;
  column.cxy = 50;
  column.pszText = const_cast<wchar_t*>(L"列");
  dialog.m_header.InsertItem(0, &column);
  dialog.m_header.SetBackImage(image.c_str());
  dialog.m_header.SetGridImage(other.c_str());

  // Paint everything once, hidden or not.
  for (CWnd* wnd :
       {static_cast<CWnd*>(&dialog.m_box), static_cast<CWnd*>(&list), static_cast<CWnd*>(&list.GetSkinHeader()),
        static_cast<CWnd*>(&tree), static_cast<CWnd*>(&dialog.m_header)}) {
    // A wParam of 1 asks for the whole non-client area, then the client area is painted.
    wnd->SendMessage(WM_NCPAINT, 1);
    wnd->SendMessage(WM_PAINT);
  }
  dialog.DestroyWindow();
}

TEST(ListLeaks, AThousandCyclesOfADialogWithEveryListControlLeaveNothingBehind) {
  // Registers the common control window classes that the template's list, tree and header controls
  // need before Create.
  AfxInitCommonControls();
  const std::wstring image = listtest::SolidImage(L"leak_a.png", 8, 8, RGB(10, 20, 30));
  const std::wstring other = listtest::SolidImage(L"leak_b.png", 8, 8, RGB(30, 20, 10));
  // The test holds one reference to each image, so the cycles share the
  // decoded images and must give back exactly what they took.
  CRenderManager* manager = CRenderManager::GetInstance();
  // The test's own references keep both images decoded across rounds. Each cycle therefore adds
  // references and must release exactly as many, which the counts of 1 afterwards confirm.
  CImageEx* keepImage = manager->GetImage(image.c_str());
  CImageEx* keepOther = manager->GetImage(other.c_str());
  skintest::ExpectAThousandCyclesLeaveNothing([&] { OneCycle(image, other); });
  EXPECT_EQ(1, manager->ReferenceCount(image.c_str()));
  EXPECT_EQ(1, manager->ReferenceCount(other.c_str()));
  // Dropping the test's references last lets the cache free both images.
  manager->RemoveImage(keepImage);
  manager->RemoveImage(keepOther);
}

}  // namespace
