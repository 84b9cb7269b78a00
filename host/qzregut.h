#pragma once

// The host's registry utility: the install folders of a product.
//
// This stand-in reads them from a profile file (see RegistryFile.h): the
// section named after the product, keys such as HelpDir, SourceDir and
// LineSizeEqnDir. A relative folder is taken relative to the profile file's
// own folder, so a whole install can be moved together with its file. On
// Windows, unless TALLY_REGISTRY names a profile file, they come from the
// registry as the host keeps them: the values of Software\<product> under
// HKEY_CURRENT_USER, else under HKEY_LOCAL_MACHINE.

#ifdef __cplusplus
extern "C" {
#endif

// Opens the product's settings. 1 when its section can be read, 0 otherwise.
// May be called again without QzRegTerminateProduct; the settings are then
// read afresh. `flags` is accepted for the host's sake and not used.
int QzRegInitializeProduct(const char *product, int flags);

// Copies the folder stored under `key` into `buffer` as NUL-terminated text
// and returns 1. Returns 0, leaving `buffer` empty, when the product is not
// open, the key is missing or empty, or the folder and its NUL do not fit in
// `size` bytes: a folder is never cut short.
int QzRegGetInstallDir(const char *key, char *buffer, int size);

// Closes the product's settings. 1 when they were open, 0 otherwise.
int QzRegTerminateProduct(void);

#ifdef __cplusplus
}
#endif
