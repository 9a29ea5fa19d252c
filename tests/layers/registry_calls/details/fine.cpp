// Reads of a key the owner opened, and what comments say, are no fault:
// RegOpenKeyExW(parent, path, 0, KEY_READ) is what Key::Open does.
void Fine() {
    RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
    RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    MyRegOpenKeyHelper(key);
}

// A connection to the service manager and a status query: what the driver
// check asks, and no fault.
void FineService() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceW(manager, L"UCPD", SERVICE_QUERY_STATUS);
    QueryServiceStatus(service, &status);
}
