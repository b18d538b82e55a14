#!/usr/bin/python3
"""Ask the Kes lookup server for a code, as a billing program does.

    lookup.py OPERATION [TEXT]            waits for the reply of the lookup call
    lookup.py --request OPERATION [TEXT]  gets the result from a Response signal instead

Prints code, description and result flag separated by tabs (LookupDiagnosisDual: the
ICD-9-CM pair, the ICD-10-CM pair and the flag). Needs python3-gi (GLib's Gio) and a session
bus; the server must be registered once with `zorv -RegServer`. See docs/CALLERS.md.
"""
import sys

from gi.repository import Gio, GLib

BUS_NAME = "Kes.Application"
FACTORY = "/Kes/Application"
# A person chooses the code, which may take minutes: the default 25 s would cut them off.
NO_TIMEOUT = GLib.MAXINT


def call(bus, path, interface, method, args=None, timeout=-1):
    reply = bus.call_sync(BUS_NAME, path, interface, method, args, None,
                          Gio.DBusCallFlags.NONE, timeout, None)
    return reply.unpack()


def lookup_arguments(operation, text, selector="Both"):
    # parent window ("x11:<hex id>" makes the window modal over yours), reserved, code
    if operation == "LookupDiagnosisDual":
        return GLib.Variant("(svss)", ("", GLib.Variant("s", ""), text, selector))
    return GLib.Variant("(svs)", ("", GLib.Variant("s", ""), text))


def lookup(bus, obj, operation, text):
    return call(bus, obj, "Kes.IKestrix", operation, lookup_arguments(operation, text),
                timeout=NO_TIMEOUT)


def lookup_by_request(bus, obj, operation, text):
    """For callers that cannot block: the call returns at once, a signal brings the result."""
    loop = GLib.MainLoop()
    answer = {}

    def on_response(_bus, _sender, _path, _interface, _signal, parameters):
        response, results = parameters.unpack()  # response: 0 OK, 1 cancelled, 2 ended
        answer.update(results)
        loop.quit()

    # Subscribe before asking: a handle token fixes the request's path in advance.
    token = "lookup_py"
    caller = bus.get_unique_name()[1:].replace(".", "_")
    handle = f"/Kes/Application/request/{caller}/{token}"
    # Take Responses only from the server, by its unique name.
    server = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner",
                           GLib.Variant("(s)", (BUS_NAME,)), None,
                           Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    bus.signal_subscribe(server, "Kes.Request", "Response", handle, None,
                         Gio.DBusSignalFlags.NONE, on_response)
    options = {"handle_token": GLib.Variant("s", token)}
    call(bus, obj, "Kes.IKestrix", "StartLookup",
         GLib.Variant("(sssa{sv})", (operation, "", text, options)))
    loop.run()
    keys = (["icd9Code", "icd9Description", "icd10Code", "icd10Description"]
            if operation == "LookupDiagnosisDual" else ["code", "description"])
    return [answer.get(key, "") for key in keys] + [answer.get("resultFlag", 0)]


def main(argv):
    by_request = "--request" in argv
    args = [a for a in argv if a != "--request"]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    operation, text = args[0], " ".join(args[1:])
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    obj = call(bus, FACTORY, "Kes.ClassFactory", "CreateInstance")[0]  # starts the server
    try:
        if by_request:
            values = lookup_by_request(bus, obj, operation, text)
        else:
            values = lookup(bus, obj, operation, text)
    finally:
        call(bus, obj, "Kes.IKestrix", "Release")  # the server ends after the last release
    print("\t".join(str(v) for v in values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
