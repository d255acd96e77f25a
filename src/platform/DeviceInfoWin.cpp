// The Windows side of DeviceInfo.h: the COM ports SetupAPI lists with what it knows of them,
// then those only the registry's SERIALCOMM map or the DOS device names know (a virtual port,
// or one that wine links to a Unix device).

#include "DeviceInfo.h"
#include "WinPortFacts.h"

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <vector>

namespace orvex {

namespace {

// The COM port device interface class ({86E0D1E0-8089-11D0-9CE4-08003E301F73}), which
// MinGW's headers lack.
constexpr GUID kComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

QString fromWide(const wchar_t* text) {
    return QString::fromWCharArray(text);
}

QString registryText(HKEY key, const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD size = sizeof value - sizeof(wchar_t); // keeps a terminating zero
    DWORD type = 0;
    // The size is in bytes: 510 of the 512 are offered, so 255 characters fit. Longer data makes
    // the call fail and gives an empty text, as a missing value does.
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return fromWide(value);
}

QString deviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t value[512] = {};
    DWORD type = 0;
    // Two characters are held back, so the zeroed buffer ends the text even if the stored data
    // lacks its terminator.
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                             reinterpret_cast<BYTE*>(value),
                                             sizeof value - 2 * sizeof(wchar_t), nullptr))
        return {};
    return fromWide(value); // a REG_MULTI_SZ's first string, which is the most specific
}

QString instanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    wchar_t id[512] = {};
    // This length is counted in characters, unlike the byte sizes the registry calls take.
    if (!::SetupDiGetDeviceInstanceIdW(set, &device, id, DWORD(std::size(id) - 1), nullptr))
        return {};
    return fromWide(id);
}

// The "PortName" the driver keeps in the device's own key, e.g. "COM3".
QString portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key =
        ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    // This call reports failure with INVALID_HANDLE_VALUE, so a test for null would miss it.
    if (key == INVALID_HANDLE_VALUE)
        return {};
    const QString name = registryText(key, L"PortName");
    ::RegCloseKey(key);
    return name;
}

// Keeps a port found by several sources from being added twice; case is ignored, as Windows does
// in device names.
bool listed(const QList<DeviceInfo>& ports, const QString& name) {
    return std::any_of(ports.begin(), ports.end(), [&](const DeviceInfo& p) {
        return p.path.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The flags decide how the GUID is read: as an interface class with DIGCF_DEVICEINTERFACE, as a
// setup class without it. Devices not plugged in now are left out in both cases.
void addFromSetupApi(QList<DeviceInfo>& ports, const GUID& guid, DWORD flags) {
    const HDEVINFO set = ::SetupDiGetClassDevsW(&guid, nullptr, nullptr, flags | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    // SetupAPI checks this size and refuses the structure without it.
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const QString name = portNameOf(set, device);
        if (!winport::comNumber(name) || listed(ports, name))
            continue; // the Ports class also holds printer ports (LPT1)
        DeviceInfo info;
        info.path = winport::portName(name);
        info.present = true;
        QString friendly = deviceProperty(set, device, SPDRP_FRIENDLYNAME);
        if (friendly.isEmpty())
            friendly = deviceProperty(set, device, SPDRP_DEVICEDESC);
        info.description = winport::descriptionOf(friendly, info.path);
        info.manufacturer = deviceProperty(set, device, SPDRP_MFG);
        const QString id = instanceId(set, device);
        winport::UsbIds ids = winport::usbIds(id);
        // The instance id is tried first, and the hardware id only when that yields no vendor.
        // Both ids are then taken from the same source, so they are never mixed.
        if (!ids.vendorId)
            ids = winport::usbIds(deviceProperty(set, device, SPDRP_HARDWAREID));
        info.vendorId = ids.vendorId;
        info.productId = ids.productId;
        info.serialNumber = winport::usbSerialNumber(id);
        ports.push_back(info);
    }
    ::SetupDiDestroyDeviceInfoList(set);
}

// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: one value for each serial device, whose data is its name.
void addFromSerialComm(QList<DeviceInfo>& ports) {
    HKEY key = nullptr;
    // If the key cannot be opened, this source adds nothing and the list stays as it was.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256] = {};
        // Both lengths are set anew in each round, because the call overwrites them with the
        // lengths of the value just read; a short one would otherwise make a longer one after it
        // fail.
        DWORD nameLength = DWORD(std::size(valueName));
        wchar_t data[256] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG r = ::RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &size);
        // Only the end of the list stops the loop. A value too long for its buffer fails with
        // another code and is skipped below, so those after it are still read.
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        const QString name = fromWide(data);
        if (r != ERROR_SUCCESS || type != REG_SZ || !winport::comNumber(name) ||
            listed(ports, name))
            continue;
        // The map gives nothing but the name, so the description and the ids stay empty.
        ports.push_back({winport::portName(name), true, {}, {}, {}, {}, {}, {}});
    }
    ::RegCloseKey(key);
}

// Every DOS device name, a zero after each: the COM ones among them.
void addFromDosDevices(QList<DeviceInfo>& ports) {
    std::vector<wchar_t> names(64 * 1024);
    // Returns 0 when the call fails, as it does if the buffer is too small; the loop then adds
    // nothing.
    const DWORD length = ::QueryDosDeviceW(nullptr, names.data(), DWORD(names.size()));
    for (DWORD at = 0; at < length && names[at] != 0;) {
        const QString name = fromWide(&names[at]);
        // Steps over the name and its zero: after "COM3" at 0 the next name starts at 5. An empty
        // name marks the end of the list.
        at += DWORD(name.size()) + 1;
        if (winport::comNumber(name) && !listed(ports, name))
            ports.push_back({winport::portName(name), true, {}, {}, {}, {}, {}, {}});
    }
}

} // namespace

QList<DeviceInfo> presentPorts() {
    QList<DeviceInfo> ports;
    // The sources that know most come first: a name already listed is skipped by the later ones,
    // so a bare registry or DOS entry never takes the place of a described one.
    addFromSetupApi(ports, kComPortInterface, DIGCF_DEVICEINTERFACE);
    addFromSetupApi(ports, GUID_DEVCLASS_PORTS, 0);
    addFromSerialComm(ports);
    addFromDosDevices(ports);
    // Sorted by number, since as text COM10 would come before COM9.
    std::sort(ports.begin(), ports.end(), [](const DeviceInfo& a, const DeviceInfo& b) {
        return winport::comNumber(a.path) < winport::comNumber(b.path);
    });
    return ports;
}

DeviceInfo deviceInfo(const QString& path, const QList<DeviceInfo>& present) {
    const QString name = winport::portName(path);
    for (const DeviceInfo& port : present)
        if (port.path.compare(name, Qt::CaseInsensitive) == 0) {
            DeviceInfo info = port;
            // The caller's own spelling is kept, so a port asked for as "\\.\COM7" is still shown
            // that way.
            info.path = path;
            return info;
        }
    // A port not in the list is returned with its path alone, and present stays false.
    DeviceInfo info;
    info.path = path;
    return info;
}

bool isSerialDevicePath(const QString& text) {
    // The name is tested first, so text that is no COM name costs no enumeration; otherwise the
    // ports are listed afresh on each call.
    return winport::comNumber(text) && listed(presentPorts(), winport::portName(text));
}

QStringList serialDeviceNames() {
    return {};
}

} // namespace orvex
