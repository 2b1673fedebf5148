/*
 * Declares the keys as static strings without values, so code can name a term through a member
 * instead of repeating its text. The values are set in ILConsts.cpp, which means a changed key
 * text does not touch this header or the files that include it. Being run-time strings, they
 * cannot serve as constant expressions or case labels.
 */
#pragma once
// The term keys that the game's code looks up. Keys are lower-case words joined by "_";
// many are a category prefix joined with a suffix.
#include <string>

namespace game {

// Static members only, so no object is needed. Another source file's static initialiser must not
// read them, because the order of initialisation between source files is not fixed.
struct ILConsts {
  // The Category_ members hold bare prefixes such as "rate", with no trailing underscore.
  static const std::string Category_Rate;
  static const std::string Rate_AdviceContent1;
  static const std::string Rate_AdviceContent2;
  static const std::string Rate_MailTitle;
  static const std::string Category_Task;
  static const std::string Task_Guide1;
  static const std::string Task_Guide2;
  static const std::string Task_Content_Login;
  static const std::string Task_Content_PassLevel;
  static const std::string Task_Content_WatchAD;
  static const std::string Category_Btn;
  static const std::string Btn_Confirm;
  static const std::string Btn_ComeSoon;
  static const std::string Btn_Next;
  static const std::string Btn_Continue;
  // Initialisation follows the order of the definitions in ILConsts.cpp, not the order of these
  // declarations.
  static const std::string Level_Quit;
  static const std::string Game_Quit;
  static const std::string Category_Level;
  static const std::string Level_Level;
  static const std::string Level_LevelComplete;
  static const std::string Level_WarnContent;
  static const std::string Level_WarnContentAD;
  static const std::string SpecialLevel;
  static const std::string SpecialLevel_LevelComplete;
  static const std::string Category_AD;
  static const std::string AD_NoAD;
  static const std::string AD_LoadFailed;
  static const std::string AD_ShowFailed;
  static const std::string Category_Tips;
  static const std::string TipInternetTimeOut;
  static const std::string TipInvalidName;
  static const std::string TipNoGold;
  static const std::string TipNoInternet;
  static const std::string TipNoInternetLater;
  static const std::string TipNoMainLevelConfig;
  static const std::string TipNoMoreLevel;
  static const std::string TipNetTimeNoInit;
  static const std::string TipRankDataNoInit;
  static const std::string TipSyncSuccess;
  static const std::string TipSyncFail;
  static const std::string TipNoUserID;
  static const std::string TipRecordDamaged;
  static const std::string SpecialLevelLocked;
  static const std::string FreeLevel;
  static const std::string PurchaseAtlasText;
  static const std::string NotEnoughCoins;
  static const std::string PurchaseSuccessful;
  static const std::string UnlockBubbleText;
};

}  // namespace game
