// A key opened beside the owner, where no counter sees it.
void Guard() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) == ERROR_SUCCESS) RegCloseKey(key);
}
