/*
 * Defines the term keys as strings built once during static initialisation, before main in the
 * usual case. Category prefixes are defined first and joined with suffixes that bring their own
 * underscore, so "btn" and "_next" give "btn_next". Other keys are whole literals and do not
 * follow a change to a prefix. Code that looks texts up, such as ILTranslate::Translate, takes
 * these values as its term key, so a changed value here has to match a term in the table.
 */
#include "game/foundation/ILConsts.h"

namespace game {

// In declaration order: each suffixed key reads a prefix defined above it.
const std::string ILConsts::Category_Rate = "rate";
// The value is "rate_advice_content" with no digit, while the next key ends in "2"; take the term
// from the string, not from the member's name.
const std::string ILConsts::Rate_AdviceContent1 = Category_Rate + "_advice_content";
const std::string ILConsts::Rate_AdviceContent2 = Category_Rate + "_advice_content2";
const std::string ILConsts::Rate_MailTitle = Category_Rate + "_mail_title";
const std::string ILConsts::Category_Task = "task";
const std::string ILConsts::Task_Guide1 = Category_Task + "_guide_1";
const std::string ILConsts::Task_Guide2 = Category_Task + "_guide_2";
const std::string ILConsts::Task_Content_Login = Category_Task + "_content_login";
const std::string ILConsts::Task_Content_PassLevel = Category_Task + "_content_passlevel";
// This gives "task_watch_ad", without the "_content" part that the two keys above carry.
const std::string ILConsts::Task_Content_WatchAD = Category_Task + "_watch_ad";
const std::string ILConsts::Category_Btn = "btn";
const std::string ILConsts::Btn_Confirm = Category_Btn + "_confirm";
const std::string ILConsts::Btn_ComeSoon = Category_Btn + "_come_soon";
const std::string ILConsts::Btn_Next = Category_Btn + "_next";
const std::string ILConsts::Btn_Continue = Category_Btn + "_continue";
// Written out whole because Category_Level is defined only further down; joining with it here
// would read a string that is not yet constructed.
const std::string ILConsts::Level_Quit = "level_quit";
const std::string ILConsts::Game_Quit = "game_quit";
const std::string ILConsts::Category_Level = "level";
const std::string ILConsts::Level_Level = Category_Level + "_level";
const std::string ILConsts::Level_LevelComplete = Category_Level + "_level_complete";
const std::string ILConsts::Level_WarnContent = Category_Level + "_warn_content";
const std::string ILConsts::Level_WarnContentAD = Category_Level + "_warn_content_ad";
const std::string ILConsts::SpecialLevel = "special_level";
// Not derived from SpecialLevel: the value starts with "special_", not "special_level_".
const std::string ILConsts::SpecialLevel_LevelComplete = "special_complete";
const std::string ILConsts::Category_AD = "ad";
const std::string ILConsts::AD_NoAD = Category_AD + "_no_ad";
const std::string ILConsts::AD_LoadFailed = Category_AD + "_load_failed";
const std::string ILConsts::AD_ShowFailed = Category_AD + "_show_failed";
const std::string ILConsts::Category_Tips = "tip";
const std::string ILConsts::TipInternetTimeOut = Category_Tips + "_internet_timeout";
const std::string ILConsts::TipInvalidName = Category_Tips + "_invalid_name";
const std::string ILConsts::TipNoGold = Category_Tips + "_no_gold";
const std::string ILConsts::TipNoInternet = Category_Tips + "_no_internet";
const std::string ILConsts::TipNoInternetLater = Category_Tips + "_no_internet_later";
const std::string ILConsts::TipNoMainLevelConfig = Category_Tips + "_no_mainlevel_config";
const std::string ILConsts::TipNoMoreLevel = Category_Tips + "_no_more_level";
const std::string ILConsts::TipNetTimeNoInit = Category_Tips + "_time_no_init";
const std::string ILConsts::TipRankDataNoInit = Category_Tips + "_rank_data_init";
// The two synchronisation keys carry no "tip" prefix, so neither a change to Category_Tips nor a
// search for keys starting with "tip_" reaches them.
const std::string ILConsts::TipSyncSuccess = "synchronization_successful";
const std::string ILConsts::TipSyncFail = "synchronization_fail";
const std::string ILConsts::TipNoUserID = Category_Tips + "_no_user_id";
const std::string ILConsts::TipRecordDamaged = Category_Tips + "_record_damaged";
const std::string ILConsts::SpecialLevelLocked = "special_level_locked";
const std::string ILConsts::FreeLevel = "free_level";
const std::string ILConsts::PurchaseAtlasText = "purchase_atlas_text";
const std::string ILConsts::NotEnoughCoins = "not_enough_coins";
const std::string ILConsts::PurchaseSuccessful = "purchase_successful";
const std::string ILConsts::UnlockBubbleText = "unlock_bubble_text";

}  // namespace game
