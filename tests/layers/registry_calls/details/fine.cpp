// Reads of a key the owner opened, and what comments say, are no fault:
// RegOpenKeyExW(parent, path, 0, KEY_READ) is what Key::Open does.
void Fine() {
    RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
    RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    MyRegOpenKeyHelper(key);
}
