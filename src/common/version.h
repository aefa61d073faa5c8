#pragma once

// The library's version text, as the host shows it and as written into the
// files that record which library wrote them.
const char* GetVersionText();
