#pragma once

#include <string>

class CSystemSettings;

namespace host {

// Where the demo data folder lives when no --data is given:
// $XDG_DATA_HOME/brelvinor-demo, else ~/.local/share/brelvinor-demo, else
// ./brelvinor-demo.
std::string DemoFolderPath();

// Makes the demo data folder and whatever it lacks of: the English word files
// (gnrlword.eng, manlword.eng) built from the word lists, the empty zone and
// location tables ("zonedb", "loggerdb") of a fresh installation, and a
// settings file "fennic.cfg" written by the settings class. What is there is kept, so
// running it again changes nothing. False with a message on failure.
bool EnsureDemoFolder(const std::string& folder, const std::string& wordLists, std::string& error);

// The word lists the demo word files are built from.
std::string DefaultWordListFolder();

// The host's settings object for a data folder: "fennic.cfg" there when it
// exists, else defaults; the data folder of the settings is that folder.
bool LoadSettings(const std::string& dataFolder, CSystemSettings& settings, std::string& error);

}  // namespace host
