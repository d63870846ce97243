// The names of the host events this library knows. Only kAppOnExit and kSystemSetting are subscribed.
#pragma once

namespace HostEvents {

constexpr const char kAppOnInit[] = "app.oninit";
constexpr const char kAppOnExit[] = "app.onexit";
constexpr const char kCoreOnAuth[] = "core.onauth";
constexpr const char kMainForm[] = "core.ui.mainform";
constexpr const char kSystemSetting[] = "core.ui.systemsetting";
constexpr const char kAccountsLoaded[] = "core.ui.accountsloaded";
constexpr const char kEmailSend[] = "core.data.emailsend";
constexpr const char kUserInfoChange[] = "membership.userinfo.change";
constexpr const char kAccountAdd[] = "core.data.account.add";
constexpr const char kAppOnClose[] = "app.onclose";

}  // namespace HostEvents
