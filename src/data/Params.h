/*
 * Gathers the string constants under which data is stored, so that code reading an entry and code
 * writing it use the same spelling. The values are part of the saved format: changing one makes
 * data stored under the old name unreachable.
 */
#pragma once
// Names of the preference keys and language codes.

class Params {
public:
    static constexpr const char* DATABASE_USERDATA = "DATABASE_USERDATA";
    static constexpr const char* DATABASE_METADATA = "DATABASE_METADATA";
    static constexpr const char* DATABASE_SETTING = "DATABASE_SETTING";
    static constexpr const char* DATABASE_LANGUAGE = "DATABASE_LANGUAGE";
    // Holds the player's copy of the catalogue, including which skins are "on", so it is migrated
    // rather than simply replaced.
    static constexpr const char* DATABASE_SKIN = "DATABASE_SKIN";
    static constexpr const char* DATABASE_QUEST = "DATABASE_QUEST";
    // Set to 1 in the same save as the welcome gift; any other value means the gift is still due.
    static constexpr const char* FIRST_LOGIN = "FIRST_LOGIN";
    static constexpr const char* SETTING_VIBRATION = "SETTING_VIBRATION";
    static constexpr const char* SETTING_3D_ANIMATION = "SETTING_3D_ANIMATION";
    static constexpr const char* SETTING_VOICE_VOLUME = "SETTING_VOICE_VOLUME";
    static constexpr const char* VOLUME_BGM = "VOLUME_BGM";
    static constexpr const char* VOLUME_SFX = "VOLUME_SFX";
    static constexpr const char* SETTING_LANGUAGE = "SETTING_LANGUAGE";
    static constexpr const char* LAST_TYPE_LOGIN = "LAST_TYPE_LOGIN";

    // Language codes, not preference keys, although they share the prefix of the key above.
    static constexpr const char* SETTING_LANGUAGE_EN = "EN";
    static constexpr const char* SETTING_LANGUAGE_VN = "VN";

    // Keys spelled in mixed case.
    static constexpr const char* VersionBundle = "VersionBundle";
    // 1 while a skin migration is due, 0 once it is saved or not needed.
    static constexpr const char* UpdateVersion = "UpdateVersion";
    static constexpr const char* Mode = "Mode";
    static constexpr const char* LastLevel = "LastLevel";
    static constexpr const char* is_no_ads = "is_no_ads";
    static constexpr const char* watch_video_count = "watch_video_count";
    static constexpr const char* skill_upgrade_count = "skill_upgrade_count";

    // Server path of the online-time report.
    static constexpr const char* COUNTER_ONLINE_TIME = "/user/CounterOnlineTime";

    // Where an unreadable stored document is kept: this prefix + the document's key.
    static constexpr const char* BACKUP_PREFIX = "BACKUP_";
};
