// The service manager opened for every right, a service opened to be
// changed, and one started.
void Service() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = OpenServiceW(manager, L"UCPD", SERVICE_ALL_ACCESS);
    StartServiceW(service, 0, nullptr);
}
