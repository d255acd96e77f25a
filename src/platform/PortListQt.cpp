/*
 * Lists the serial ports that Qt reports, copying the location and descriptive details of each
 * into a DeviceInfo.
 */
#include "DeviceInfo.h"

#include <QSerialPortInfo>

namespace orvex {

QList<DeviceInfo> presentPorts() {
    QList<DeviceInfo> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        DeviceInfo info;
        info.path = port.systemLocation();
        info.present = true;
        info.description = port.description();
        info.manufacturer = port.manufacturer();
        // Qt gives 0 for an identifier it lacks, so the check keeps that 0 out of the field.
        if (port.hasVendorIdentifier())
            info.vendorId = port.vendorIdentifier();
        if (port.hasProductIdentifier())
            info.productId = port.productIdentifier();
        info.serialNumber = port.serialNumber();
        ports.push_back(info);
    }
    return ports;
}

} // namespace orvex
