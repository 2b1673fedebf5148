#pragma once
// Service header.
// The maker's native consent library on the Java side: class "com.mavo.consent.MavoConsentPlugin"
// with the static calls initSDK(objectName, callbackName), requestGDPR(deviceId or null,
// debugGeography), resetGDPR() and getDMAValue(). A request answers through the engine's
// message channel (EnginePlayer "sendMessage" to objectName.callbackName) with
// {"action":"gdpr","data":{"status":N,"msg":TEXT}}: 1 (not required) where consent is not
// required, else 3 (obtained) once the user answered the consent form ("Consent", "Do not
// consent", or "Manage options" with a switch per purpose). Consent is required by the
// device's country (the EEA, the UK and Switzerland), or, with a test device id, by the debug
// geography (1 EEA, 2 not EEA). The answer is kept in the data folder ("consent/consent.json");
// getDMAValue gives its purpose string, one "1" or "0" per purpose 1 to 10, "" before any answer.
#include <optional>
#include <string>

namespace platform::consent {

class ConsentLibrary {
 public:
  static constexpr const char* kClassName = "com.mavo.consent.MavoConsentPlugin";
  // The form's root object.
  static constexpr const char* kFormName = "ConsentForm";
  static constexpr int kPurposeCount = 10;

  // Adds the class to the native-class registry (it adds itself to JavaLibraries).
  static void Register();

  // --- the form's answers, as its buttons give them ---
  static bool FormShowing();
  static void Accept();
  static void Reject();
  static void ManageOptions();
  // Confirms the switches of the manage view.
  static void ConfirmChoices();

  static void Reset();
};

}  // namespace platform::consent
