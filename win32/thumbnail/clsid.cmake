# The thumbnail provider's class, as the DLL, the installer and the tests name it.
set(KELVARA_THUMBNAIL_CLSID "0C7C5FFA-1E16-4B06-AEEA-17E4214F21CF")
