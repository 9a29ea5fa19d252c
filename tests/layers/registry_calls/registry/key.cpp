// The owner: opening and closing is its own, writing is not.
void Owner() {
    RegOpenKeyExW(parent, path, 0, KEY_READ, &opened);
    RegCloseKey(key);
    RegSetValueExW(key, nullptr, 0, REG_SZ, data, size);
}
