/*
 * Builds the JSON record that tells a client which sign-in features, rules and page addresses the
 * instance has. Nearly all of it is constant: the settings decide only the username attribute,
 * Google sign-in and the minimum password length. The attributes, user settings, organization
 * settings and display settings are built as separate values and then nested in the outer record.
 * No state is kept, so each call reflects the settings it is given.
 */
#include "environment.h"

namespace ledgora::auth {
namespace {

using nlohmann::json;

// Fills the shape that the user attributes share. Second factors and verification at sign-up are
// fixed to off, so a caller can vary only the first-factor side. The lists default to empty
// arrays, because an omitted list has to appear as [] and not as null.
json attribute(bool enabled, bool required, bool first_factor, json first_factors = json::array(),
               json verifications = json::array()) {
  return {{"enabled", enabled},
          {"required", required},
          {"used_for_first_factor", first_factor},
          {"first_factors", std::move(first_factors)},
          {"used_for_second_factor", false},
          {"second_factors", json::array()},
          {"verifications", std::move(verifications)},
          {"verify_at_sign_up", false}};
}

}  // namespace

json environment_json(const AuthSettings& s) {
  // The e-mail address is marked as a first factor, and the username is too when enabled. The
  // password is enabled and required without that mark. A braced list of plain strings such as
  // {"email_code", "ticket"} becomes a JSON array, because its elements are not key-value pairs.
  json attributes = {
      {"email_address", attribute(true, true, true, {"email_code", "ticket"}, {"email_code"})},
      {"phone_number", attribute(false, false, false)},
      {"username", attribute(s.usernames_enabled, false, s.usernames_enabled)},
      {"web3_wallet", attribute(false, false, false)},
      {"first_name", attribute(true, false, false)},
      {"last_name", attribute(true, false, false)},
      {"password", attribute(true, true, false)},
      {"authenticator_app", attribute(false, false, false)},
      {"backup_code", attribute(false, false, false)},
      {"passkey", attribute(false, false, false)},
  };
  // The Google entry is present even when the feature is off; `enabled` and `authenticatable`
  // follow the same setting and so cannot disagree.
  json social = json::object();
  social["oauth_google"] = {{"enabled", s.google_enabled},
                            {"required", false},
                            {"authenticatable", s.google_enabled},
                            {"block_email_subaddresses", false},
                            {"strategy", "oauth_google"},
                            {"name", "Google"},
                            {"logo_url", ""}};
  // nlohmann::json makes an object only from a list whose elements are all pairs starting with a
  // string. An object with one key therefore needs double braces: {{"enabled", false}} is an
  // object, while {"enabled", false} would be an array of two elements. Of the password rules only
  // min_length comes from the settings.
  json user_settings = {
      {"attributes", attributes},
      {"social", social},
      {"actions", {{"delete_self", true}, {"create_organization", true}}},
      {"sign_in", {{"second_factor", {{"required", false}, {"enabled", false}}}}},
      {"sign_up",
       {{"allowlist_only", false},
        {"captcha_enabled", false},
        {"legal_consent_enabled", false},
        {"mode", "restricted"},
        {"progressive", true},
        {"mfa", {{"required", false}}}}},
      {"password_settings",
       {{"min_length", s.password_min_length},
        {"max_length", 72},
        {"require_special_char", false},
        {"require_numbers", false},
        {"require_uppercase", false},
        {"require_lowercase", false},
        {"show_zxcvbn", false},
        {"min_zxcvbn_strength", 0},
        {"enforce_hibp_on_sign_in", false},
        {"allowed_special_characters", ""},
        {"disable_hibp", true}}},
      {"username_settings", {{"min_length", 4}, {"max_length", 64}}},
      {"attack_protection", {{"enumeration_protection", {{"enabled", false}}}}},
      {"passkey_settings", {{"allow_autofill", false}, {"show_sign_in_button", false}}},
      {"enterprise_sso", {{"enabled", false}}},
  };
  // Empty lists are written as json::array(), since empty braces would give null here.
  json organization_settings = {
      {"enabled", true},
      {"max_allowed_memberships", 0},
      {"force_organization_selection", true},
      {"actions", {{"admin_delete", true}}},
      {"domains",
       {{"enabled", false}, {"enrollment_modes", json::array()}, {"default_role", nullptr}}},
      {"slug", {{"disabled", true}}},
      {"organization_creation_defaults", {{"enabled", false}}},
  };
  // The page addresses that are set are paths without a host, such as /sign-in, so the record does
  // not depend on the name the instance is reached by. Entries without a value are null or an
  // empty string but keep their keys.
  json display_config = {
      {"object", "display_config"},
      {"id", "display_config_local"},
      {"instance_environment_type", "development"},
      {"application_name", "Ledgora"},
      {"branded", false},
      {"captcha_public_key", nullptr},
      {"captcha_widget_type", nullptr},
      {"captcha_provider", nullptr},
      {"captcha_public_key_invisible", nullptr},
      {"captcha_oauth_bypass", json::array()},
      {"home_url", ""},
      {"sign_in_url", "/sign-in"},
      {"sign_up_url", "/sign-up"},
      {"user_profile_url", ""},
      {"after_sign_in_url", "/"},
      {"after_sign_up_url", "/"},
      {"after_sign_out_one_url", "/sign-in"},
      {"after_sign_out_all_url", "/sign-in"},
      {"after_switch_session_url", "/"},
      {"organization_profile_url", ""},
      {"create_organization_url", ""},
      {"after_leave_organization_url", "/select-organization"},
      {"after_create_organization_url", "/"},
      {"logo_image_url", ""},
      {"favicon_image_url", ""},
      {"preferred_sign_in_strategy", "password"},
      {"support_email", ""},
      {"clerk_js_version", nullptr},
      {"show_devmode_warning", false},
      {"terms_url", nullptr},
      {"privacy_policy_url", nullptr},
      {"waitlist_url", ""},
      {"after_join_waitlist_url", ""},
  };
  // single_session_mode agrees with the sign-in endpoint, which answers session_exists to a client
  // that already holds a session. The ids are constants, as the record is not read from the
  // database.
  return {{"object", "environment"},
          {"id", "env_local"},
          {"auth_config",
           {{"object", "auth_config"},
            {"id", "aac_local"},
            {"single_session_mode", true},
            {"claimed_at", nullptr},
            {"reverification", true}}},
          {"display_config", display_config},
          {"user_settings", user_settings},
          {"organization_settings", organization_settings},
          {"maintenance_mode", false},
          {"client_debug_mode", false},
          {"commerce_settings",
           {{"billing",
             {{"enabled", false},
              {"stripe_publishable_key", ""},
              {"organization", {{"enabled", false}, {"has_paid_plans", false}}},
              {"user", {{"enabled", false}, {"has_paid_plans", false}}}}}}},
          {"api_keys_settings", {{"enabled", false}}},
          {"protect_config", {{"object", "protect_config"}, {"id", "protect_local"}}}};
}

}  // namespace ledgora::auth
