// Every writer of the user's file (Apply, Reset and the start-up copy of the defaults) on a disk that
// fills up part way through: the file keeps its old bytes whole, so the next start still finds the
// user's table instead of a cut-off text that it would replace by the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/ref_ptr.h"
#include "plugins/hotkey/hotkey_config_manager_impl.h"
#include "plugins/hotkey/setting_hotkey_page.h"
#include "testsupport/write_limit.h"
#include "plugins/hotkey/tests/ui_test_host.h"

namespace {

using ui_test::StandIn;

const auto* const kHost = ::testing::AddGlobalTestEnvironment(new ui_test::HostEnvironment);

// The limit: less than either text that the writers put over the user's file.
constexpr std::size_t kDiskRoom = 200;

class FailedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::RestoreDefaultTable();
    ui_test::ResetHost();
    list_ = ui_test::AddControl(page_.get(), "hotkey_cell_list", OskenarUi::kSimpleListBoxAction);
    reset_ = ui_test::AddControl(page_.get(), "btn_reset");
  }
  void TearDown() override {
    page_action_.reset();
    ui_test::ResetHost();
  }

  // The user's file and the table as a start that read that file leaves them, and a page on them.
  void StartWithUserFile(const std::string& text) {
    IHotKeyConfigManager* table = GetHotKeyConfigManager();
    table->WriteTextFile(table->GetUserFilePath(), text);
    ASSERT_EQ(text, ui_test::ReadUserFile());
    ui_test::LoadTable(text);
    page_action_ = Vesko::UI::CreateSettingHotkeyPage(page_.get());
    page_action_->Init();
  }

  pravik::RefPtr<Orvo::UI::INativeControl> page_ =
      ui_test::NewControl("hotkey_pager", OskenarUi::kContainerAction);
  Orvo::UI::INativeControl* list_ = nullptr;
  Orvo::UI::INativeControl* reset_ = nullptr;
  std::shared_ptr<Vesko::UI::ISettingHotkeyPageAction> page_action_;
};

TEST_F(FailedWriteTest, ApplyKeepsTheOldFileWhole) {
  const std::string& userTable = tramble_test::TwelveEntryUserTable();
  ASSERT_GT(userTable.size(), kDiskRoom);
  ASSERT_NO_FATAL_FAILURE(StartWithUserFile(userTable));
  StandIn()->ListItem(list_, 1)->FindChild("hotkey_edit")->SetText(L"CTRL+E");
  {
    pravik_test::WriteLimit full(kDiskRoom);
    page_action_->Apply();
  }
  EXPECT_EQ(userTable, ui_test::ReadUserFile());
  EXPECT_EQ("CTRL+E", GetHotKeyConfigManager()->GetEntries().at({"CreateNewEditor", "main"}).key)
      << "the run goes on with the edit";

  CHotKeyConfigManagerImpl nextStart;
  EXPECT_EQ(tramble_test::Entries(userTable), tramble_test::Entries(nextStart.ToJsonText()));
}

TEST_F(FailedWriteTest, ResetKeepsTheOldFileWhole) {
  const std::string userTable = R"([{"function":"MyMacro01","window":"main","view":"frame","key":"F9"}])";
  ASSERT_GT(ui_test::DefaultTableText().size(), kDiskRoom);
  ASSERT_NO_FATAL_FAILURE(StartWithUserFile(userTable));
  {
    pravik_test::WriteLimit full(kDiskRoom);
    ASSERT_TRUE(StandIn()->Click(reset_));
  }
  EXPECT_EQ(userTable, ui_test::ReadUserFile());
  EXPECT_EQ(6u, GetHotKeyConfigManager()->GetEntries().size()) << "the defaults serve this run";
}

// A user file with no entries is replaced by the defaults at start-up; when that copy cannot be written
// whole, the file keeps what it had and the next start tries again.
TEST_F(FailedWriteTest, StartUpCopyKeepsTheOldFileWhole) {
  IHotKeyConfigManager* table = GetHotKeyConfigManager();
  table->WriteTextFile(table->GetUserFilePath(), "[]");
  {
    pravik_test::WriteLimit full(kDiskRoom);
    CHotKeyConfigManagerImpl start;
    EXPECT_EQ(6u, start.GetEntries().size());
  }
  EXPECT_EQ("[]", ui_test::ReadUserFile());
  CHotKeyConfigManagerImpl nextStart;
  EXPECT_EQ(ui_test::DefaultTableText(), ui_test::ReadUserFile());
}

}  // namespace
