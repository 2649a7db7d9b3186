#!/usr/bin/python3
"""A small StatusNotifierWatcher for the end-to-end tests, and a host that reads and clicks.

    sni-watcher.py serve STATE     own org.kde.StatusNotifierWatcher on the session bus and
                                   write "BUS_NAME OBJECT_PATH" to STATE for each item that
                                   registers (runs until killed)
    sni-watcher.py menu STATE      print the item's menu labels, icon name and status as JSON
    sni-watcher.py click STATE L   send "clicked" to the menu item labelled L
    sni-watcher.py secondary STATE call the item's SecondaryActivate (the middle click)

Needs python3-gi (GLib/Gio introspection); uses Debian's /usr/bin/python3 on purpose.
"""
import json
import sys
import time

from gi.repository import Gio, GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def serve(state):
    items = []
    open(state, 'w').close()

    def on_call(conn, sender, path, iface, method, params, invocation):
        if method == 'RegisterStatusNotifierItem':
            arg = params.unpack()[0]
            # Items pass either their bus name or (as libayatana does) their object path.
            bus, obj = (sender, arg) if arg.startswith('/') else (arg, '/StatusNotifierItem')
            items.append('%s%s' % (bus, obj))
            with open(state, 'a') as f:
                f.write('%s %s\n' % (bus, obj))
            conn.emit_signal(None, '/StatusNotifierWatcher', WATCHER,
                             'StatusNotifierItemRegistered', GLib.Variant('(s)', (bus + obj,)))
        invocation.return_value(None)

    def on_get(conn, sender, path, iface, prop):
        if prop == 'RegisteredStatusNotifierItems':
            return GLib.Variant('as', items)
        if prop == 'IsStatusNotifierHostRegistered':
            return GLib.Variant('b', True)
        return GLib.Variant('i', 0)

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)

    def on_bus(conn, name):
        conn.register_object('/StatusNotifierWatcher', node.interfaces[0], on_call, on_get, None)

    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, WATCHER, Gio.BusNameOwnerFlags.NONE, on_bus,
                     None, lambda *a: loop.quit())
    loop.run()


def item(state):
    with open(state) as f:
        lines = [l.split() for l in f if l.strip()]
    if not lines:
        sys.exit('no item has registered')
    return lines[-1]


def proxy(bus_name, path, iface):
    return Gio.DBusProxy.new_for_bus_sync(Gio.BusType.SESSION, Gio.DBusProxyFlags.NONE, None,
                                          bus_name, path, iface, None)


def prop(bus_name, path, name):
    p = proxy(bus_name, path, 'org.freedesktop.DBus.Properties')
    return p.call_sync('Get', GLib.Variant('(ss)', (ITEM, name)), Gio.DBusCallFlags.NONE,
                       3000, None).unpack()[0]


def layout(bus_name, menu_path):
    p = proxy(bus_name, menu_path, MENU)
    _, root = p.call_sync('GetLayout', GLib.Variant('(iias)', (0, -1, [])),
                          Gio.DBusCallFlags.NONE, 3000, None).unpack()
    entries = []
    for child in root[2]:
        ident, props, _ = child
        if not props.get('visible', True):
            continue
        if props.get('type') == 'separator':
            entries.append((ident, '-'))
        else:
            entries.append((ident, props.get('label', '')))
    return entries


def main():
    command, state = sys.argv[1], sys.argv[2]
    if command == 'serve':
        serve(state)
        return
    bus_name, path = item(state)
    if command == 'menu':
        menu_path = prop(bus_name, path, 'Menu')
        print(json.dumps({
            'labels': [label for _, label in layout(bus_name, menu_path)],
            'icon': prop(bus_name, path, 'IconName'),
            'status': prop(bus_name, path, 'Status'),
        }, ensure_ascii=False))
    elif command == 'click':
        menu_path = prop(bus_name, path, 'Menu')
        wanted = sys.argv[3]
        ids = [i for i, label in layout(bus_name, menu_path) if label == wanted]
        if not ids:
            sys.exit('no menu item labelled %r' % wanted)
        p = proxy(bus_name, menu_path, MENU)
        p.call_sync('Event', GLib.Variant('(isvu)', (ids[0], 'clicked', GLib.Variant('i', 0),
                                                      int(time.time()))),
                    Gio.DBusCallFlags.NONE, 3000, None)
    elif command == 'secondary':
        p = proxy(bus_name, path, ITEM)
        p.call_sync('SecondaryActivate', GLib.Variant('(ii)', (0, 0)), Gio.DBusCallFlags.NONE,
                    3000, None)
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
