'''A mock BlueZ with BLE-MIDI peripherals, for end-to-end tests of the Qt BLE controller.

Loaded by python-dbusmock as a template file. It extends the stock bluez5 template
(adapters, devices, agents) with what that template lacks: GATT objects and a way to
drive them. Peripherals are announced while a discovery runs, as a real radio would
see them; connecting one resolves its services like BlueZ does, and the test can push
notifications, read back every write and drop the link.

Extra methods on org.bluez.Mock (all plain strings, so a C++ test can call them
without custom D-Bus types):
  AddMidiAdapter(name)                         -> adapter path
  AddPeripheral(adapter, address, name, advertisedUuidsCsv, gatt)
        gatt: "midi" (BLE-MIDI service and data characteristic), "no-service",
              "no-characteristic"
  Notify(address, hexBytes)                    notification on the data characteristic
  Writes(address)                              -> ["<hex bytes>|<write type>", ...]
  NotifyingState(address)                      -> "true" / "false"
  DropLink(address)                            the peripheral goes away (link lost)
  RestoreLink(address)                         it is back in range and can be connected

Signal on org.bluez.Mock, from the root object:
  Written(address, hexBytes)                   every write on a data characteristic, as it
                                               arrives (a simulated amplifier answers it)
'''

import os

import dbus
from gi.repository import GLib

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates import bluez5 as _bluez5
from dbusmock.templates.bluez5 import *  # noqa: F401,F403  (the stock mock methods)

MIDI_SERVICE = '03b80e5a-ede8-4b33-a751-6ce34ec4c700'
MIDI_CHARACTERISTIC = '7772e5db-3868-4112-a1a9-f2669d106bf3'
CCCD = '00002902-0000-1000-8000-00805f9b34fb'
OTHER_CHARACTERISTIC = '00002a00-0000-1000-8000-00805f9b34fb'

GATT_SERVICE_IFACE = 'org.bluez.GattService1'
GATT_CHAR_IFACE = 'org.bluez.GattCharacteristic1'
GATT_DESC_IFACE = 'org.bluez.GattDescriptor1'

# address -> dict(adapter=..., path=..., name=..., uuids=[...], gatt=..., writes=[...])
_peripherals = {}


def _device_path(adapter, address):
    return '/org/bluez/' + adapter + '/dev_' + address.replace(':', '_').upper()


def _emit_added(path, iface, props):
    manager = mockobject.objects['/']
    manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                       [dbus.ObjectPath(path), {iface: props}])


def _emit_removed(path, ifaces):
    manager = mockobject.objects['/']
    manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                       [dbus.ObjectPath(path), ifaces])


def _char_path(periph):
    return periph['path'] + '/service000a/char000b'


def _write_value(char, value, options):
    kind = str(options.get('type', 'request'))
    char.periph['writes'].append(bytes(value).hex(' ') + '|' + kind)
    mockobject.objects['/'].EmitSignal(BLUEZ_MOCK_IFACE, 'Written', 'ss', [
        char.periph['address'], bytes(value).hex()])


def _start_notify(char):
    char.props[GATT_CHAR_IFACE]['Notifying'] = dbus.Boolean(True, variant_level=1)
    char.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        GATT_CHAR_IFACE, {'Notifying': dbus.Boolean(True, variant_level=1)}, []])


def _stop_notify(char):
    char.props[GATT_CHAR_IFACE]['Notifying'] = dbus.Boolean(False, variant_level=1)
    char.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        GATT_CHAR_IFACE, {'Notifying': dbus.Boolean(False, variant_level=1)}, []])


def _add_gatt(periph):
    '''Creates the GATT objects of a peripheral, as BlueZ does when it connects.'''
    if periph.get('gatt_added') or periph['gatt'] == 'no-service':
        return
    periph['gatt_added'] = True
    dev_path = periph['path']
    service_path = dev_path + '/service000a'
    service_props = {
        'UUID': dbus.String(MIDI_SERVICE, variant_level=1),
        'Device': dbus.ObjectPath(dev_path, variant_level=1),
        'Primary': dbus.Boolean(True, variant_level=1),
        'Includes': dbus.Array([], signature='o', variant_level=1),
        'Handle': dbus.UInt16(0x0a, variant_level=1),
    }
    root = mockobject.objects['/']
    root.AddObject(service_path, GATT_SERVICE_IFACE, service_props, [])
    _emit_added(service_path, GATT_SERVICE_IFACE, service_props)

    char_uuid = MIDI_CHARACTERISTIC if periph['gatt'] == 'midi' else OTHER_CHARACTERISTIC
    char_path = service_path + '/char000b'
    char_props = {
        'UUID': dbus.String(char_uuid, variant_level=1),
        'Service': dbus.ObjectPath(service_path, variant_level=1),
        'Value': dbus.Array([], signature='y', variant_level=1),
        'Notifying': dbus.Boolean(False, variant_level=1),
        'Flags': dbus.Array(['read', 'write-without-response', 'notify'], signature='s',
                            variant_level=1),
        'Handle': dbus.UInt16(0x0b, variant_level=1),
    }
    root.AddObject(char_path, GATT_CHAR_IFACE, char_props, [
        ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([], signature="y")'),
        ('WriteValue', 'aya{sv}', '', ''),
        ('StartNotify', '', '', ''),
        ('StopNotify', '', '', ''),
    ])
    char = mockobject.objects[char_path]
    char.periph = periph
    char.AddMethod(GATT_CHAR_IFACE, 'WriteValue', 'aya{sv}', '', _write_value)
    char.AddMethod(GATT_CHAR_IFACE, 'StartNotify', '', '', _start_notify)
    char.AddMethod(GATT_CHAR_IFACE, 'StopNotify', '', '', _stop_notify)
    _emit_added(char_path, GATT_CHAR_IFACE, char_props)

    desc_path = char_path + '/desc000c'
    desc_props = {
        'UUID': dbus.String(CCCD, variant_level=1),
        'Characteristic': dbus.ObjectPath(char_path, variant_level=1),
        'Value': dbus.Array([dbus.Byte(0), dbus.Byte(0)], signature='y', variant_level=1),
        'Flags': dbus.Array(['read', 'write'], signature='s', variant_level=1),
        'Handle': dbus.UInt16(0x0c, variant_level=1),
    }
    root.AddObject(desc_path, GATT_DESC_IFACE, desc_props, [
        ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([0, 0], signature="y")'),
        ('WriteValue', 'aya{sv}', '', ''),
    ])
    _emit_added(desc_path, GATT_DESC_IFACE, desc_props)


def _set_device_props(device, props):
    for key, value in props.items():
        device.props[DEVICE_IFACE][key] = value
    device.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                      [DEVICE_IFACE, props, []])


def _connect(device):
    periph = device.periph
    if periph.get('gone'):
        raise dbus.exceptions.DBusException('Peripheral not in range',
                                            name='org.bluez.Error.Failed')
    device.connected = True
    _set_device_props(device, {'Connected': dbus.Boolean(True, variant_level=1)})
    _add_gatt(periph)
    _set_device_props(device, {'ServicesResolved': dbus.Boolean(True, variant_level=1)})


def _disconnect(device):
    device.connected = False
    _set_device_props(device, {
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
    })


def _announce(periph):
    '''Makes the peripheral visible: BlueZ creates its device object when it is seen.'''
    if periph.get('announced'):
        return
    periph['announced'] = True
    adapter_path = '/org/bluez/' + periph['adapter']
    props = {
        'Address': dbus.String(periph['address'], variant_level=1),
        'AddressType': dbus.String('random', variant_level=1),
        'Name': dbus.String(periph['name'], variant_level=1),
        'Alias': dbus.String(periph['name'], variant_level=1),
        'UUIDs': dbus.Array(periph['uuids'], signature='s', variant_level=1),
        'Paired': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
        'Trusted': dbus.Boolean(False, variant_level=1),
        'Blocked': dbus.Boolean(False, variant_level=1),
        'Adapter': dbus.ObjectPath(adapter_path, variant_level=1),
        'LegacyPairing': dbus.Boolean(False, variant_level=1),
        'RSSI': dbus.Int16(-52, variant_level=1),
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
        'ManufacturerData': dbus.Dictionary({}, signature='qv', variant_level=1),
        'ServiceData': dbus.Dictionary({}, signature='sv', variant_level=1),
    }
    root = mockobject.objects['/']
    root.AddObject(periph['path'], DEVICE_IFACE, props, [
        ('Connect', '', '', ''),
        ('Disconnect', '', '', ''),
    ])
    device = mockobject.objects[periph['path']]
    device.periph = periph
    device.connected = False
    device.AddMethod(DEVICE_IFACE, 'Connect', '', '', _connect)
    device.AddMethod(DEVICE_IFACE, 'Disconnect', '', '', _disconnect)
    _emit_added(periph['path'], DEVICE_IFACE, props)


def _start_discovery(adapter):
    _bluez5.StartDiscovery(adapter)
    name = adapter.path.rsplit('/', 1)[-1]
    for periph in _peripherals.values():
        if periph['adapter'] == name:
            _announce(periph)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='s')
def AddMidiAdapter(self, name):
    path = self.AddAdapter(name, 'tonewell-test')
    adapter = mockobject.objects[path]
    adapter.AddMethod(ADAPTER_IFACE, 'StartDiscovery', '', '', _start_discovery)
    return path


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='sssss', out_signature='s')
def AddPeripheral(_self, adapter, address, name, uuids_csv, gatt):
    uuids = [u for u in uuids_csv.split(',') if u]
    periph = {
        'adapter': adapter, 'address': address, 'name': name, 'uuids': uuids,
        'gatt': gatt, 'writes': [], 'path': _device_path(adapter, address),
    }
    _peripherals[address] = periph
    adapter_obj = mockobject.objects.get('/org/bluez/' + adapter)
    if adapter_obj is not None and adapter_obj.props[ADAPTER_IFACE]['Discovering']:
        _announce(periph)
    return periph['path']


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ss', out_signature='')
def Notify(_self, address, hex_bytes):
    periph = _peripherals[address]
    char = mockobject.objects[_char_path(periph)]
    value = dbus.Array([dbus.Byte(b) for b in bytes.fromhex(hex_bytes)], signature='y')
    char.props[GATT_CHAR_IFACE]['Value'] = value
    char.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        GATT_CHAR_IFACE, {'Value': dbus.Array(value, signature='y', variant_level=1)}, []])


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='as')
def Writes(_self, address):
    return dbus.Array(_peripherals[address]['writes'], signature='s')


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='s')
def NotifyingState(_self, address):
    periph = _peripherals[address]
    char = mockobject.objects.get(_char_path(periph))
    if char is None:
        return 'none'
    return 'true' if char.props[GATT_CHAR_IFACE]['Notifying'] else 'false'


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def DropLink(_self, address):
    periph = _peripherals[address]
    periph['gone'] = True
    device = mockobject.objects[periph['path']]
    _disconnect(device)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def RestoreLink(_self, address):
    _peripherals[address]['gone'] = False


def load(mock, parameters):
    _bluez5.load(mock, parameters)
    # An adapter that is there before the mock answers its first call: added on the
    # main loop's first turn, ahead of any message (the root object the adapter is
    # announced on exists only once loading is over).
    adapter = os.environ.get('TONEWELL_MOCK_BLUEZ_ADAPTER')
    if adapter:
        def add_adapter():
            mock.AddMidiAdapter(adapter)
            return False
        GLib.idle_add(add_adapter, priority=GLib.PRIORITY_HIGH)
