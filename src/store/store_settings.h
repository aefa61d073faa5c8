#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/store_environment.h"

class CSystemSettings;
class CWordTable;

// What the stores take from the host's settings object: folders, id-part
// lengths, units scale, the defaults of new locations, the baud-index choice
// of the logger-type table and the reader of "defloctn.cfg"; the channel type
// names of new locations come from the word table when one is given.
StoreEnvironment StoreEnvironmentFrom(const CSystemSettings& settings, const CWordTable* words = nullptr);

// Reads "defloctn.cfg" (records 'p' 0: a location record, 'p' 1: a
// communication-settings image) over the two buffers; a missing or damaged
// file leaves them as they are.
void ReadDefaultLocationFile(const std::string& path, std::span<std::uint8_t> record,
                             std::span<std::uint8_t> comms);
