#pragma once

#include "Environment/ConfigKey.h"

#include <wx/string.h>

#include <deque>
#include <string>
#include <vector>

class wxFileConfig;

namespace Zendrel::TessacqStudio::Environment {

/// The version that the studio shows, and records in the user's store.
constexpr char kStudioVersion[] = "6.9.0.2234";

/// A store of settings. It is read from its INI file at first use, lives in memory, and is written back
/// by DeleteInstances. A missing or unreadable file gives an empty store.
///
/// Nothing is locked. A worker may read the machine's store, which exists as soon as the user's does.
class Configuration {
public:
    enum Type {
        User = 0,
        Global = 1,
        Machine = 2 ///< the section PARAMETERS of the driver's file, which is never written
    };

    static Configuration* GetConfiguration(Type type);
    /// Saves and destroys every store.
    static void DeleteInstances();

    /// Creates a missing key with the type of `value`. An existing key keeps its type.
    static void SetValue(const std::string& group, const std::string& name, const std::string& value,
                         Type type);
    static void SetValue(const std::string& group, const std::string& name, const char* value, Type type);
    static void SetValue(const std::string& group, const std::string& name, const wxString& value, Type type);
    static void SetValue(const std::string& group, const std::string& name, double value, Type type);
    static void SetValue(const std::string& group, const std::string& name, int value, Type type);
    static void SetValue(const std::string& group, const std::string& name, bool value, Type type);

    /// False, with `value` left alone, when the key is missing or of another type. A file records no
    /// types, so every key that was read from one is a text.
    static bool RetrieveValue(const std::string& group, const std::string& name, std::string& value,
                              Type type);
    static bool RetrieveValue(const std::string& group, const std::string& name, wxString& value, Type type);
    static bool RetrieveValue(const std::string& group, const std::string& name, double& value, Type type);
    static bool RetrieveValue(const std::string& group, const std::string& name, int& value, Type type);
    static bool RetrieveValue(const std::string& group, const std::string& name, bool& value, Type type);

    /// Does nothing: the driver's installation makes the machine's file.
    static void CreateMachineConfig() {}

    ~Configuration();
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    /// Replaces the file by the keys in memory. On false the old file is left whole.
    bool Store();

    /// Appends a key without looking for an existing one. Keys live as long as their store.
    ConfigKey* CreateKey(const std::string& group, const std::string& name, KeyValue::Type keyType);
    /// Finds the first key that matches.
    bool RetrieveKey(ConfigKey*& key, const std::string& group, const std::string& name);
    bool RetrieveKey(ConfigKey*& key, const std::string& group, const std::string& name,
                     KeyValue::Type keyType);

private:
    explicit Configuration(Type type);

    void Load();
    void LoadKeys(wxFileConfig& file, const std::string& group);
    void ReadKeys(const wxFileConfig& file, const std::string& group);
    void AddKeyToArray(const wxFileConfig& file, const std::string& group, const wxString& name);
    void StoreKeys(wxFileConfig& file) const;
    void InitDefaultValues();

    static std::vector<Configuration*> configurations_;

    std::deque<ConfigKey> keys_;
    const Type type_;
    std::string path_;
    /// The file of an older studio that the keys came from; it goes once they are safe in ours.
    std::string legacyPath_;
};

} // namespace Zendrel::TessacqStudio::Environment
