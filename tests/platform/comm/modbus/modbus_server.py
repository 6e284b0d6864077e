#!/usr/bin/python3
"""A Modbus TCP server for the tests: pymodbus's own server on loopback with a
register image the test gives, driven through standard input.

    modbus_server.py <port> <image.json>

The image names, per unit id, the blocks each table holds:
    {"1": {"hr": [[0, [1, 2, 3]]], "ir": [[100, [7]]], "co": [[0, [1, 0]]], "di": [[0, [1]]]}}
Addresses outside the blocks answer the illegal-address exception.

Commands, one a line; each is answered with one line:
    set <unit> <table> <address> <v>...   -> "ok"
    get <unit> <table> <address> <count>  -> "values <v>..."
    delay <ms>                            -> "ok"   (every request waits that long)
    requests                              -> "requests <n>" (requests served so far)
"ready" is printed once the server listens; it ends when its input closes.
"""
import asyncio
import json
import logging
import sys
import threading
import time

from pymodbus.datastore import ModbusServerContext, ModbusSlaveContext, ModbusSparseDataBlock
from pymodbus.server.async_io import ModbusTcpServer

lock = threading.Lock()
state = {"delay": 0.0, "requests": 0}


class Block(ModbusSparseDataBlock):
    """A sparse block whose accesses count, wait when asked to, and hold the lock."""

    def validate(self, address, count=1):
        with lock:
            state["requests"] += 1
        if state["delay"]:
            time.sleep(state["delay"])
        with lock:
            return super().validate(address, count)

    def getValues(self, address, count=1):
        with lock:
            return super().getValues(address, count)

    def setValues(self, address, values, use_as_default=False):
        with lock:
            return super().setValues(address, values, use_as_default)


def make_block(ranges, boolean):
    values = {}
    for start, items in ranges:
        for i, v in enumerate(items):
            values[start + i] = bool(v) if boolean else int(v) & 0xFFFF
    # An empty sparse block would hold address 0; a block nobody asks for instead.
    return Block(values if values else {65535: False if boolean else 0})


def main():
    # Refused and dropped connections are the tests' own doing: no noise.
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    port = int(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as f:
        image = json.load(f)
    units = {}
    for unit, tables in image.items():
        units[int(unit)] = ModbusSlaveContext(
            zero_mode=True,
            hr=make_block(tables.get("hr", []), False),
            ir=make_block(tables.get("ir", []), False),
            co=make_block(tables.get("co", []), True),
            di=make_block(tables.get("di", []), True),
        )
    context = ModbusServerContext(slaves=units, single=False)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = ModbusTcpServer(context, address=("127.0.0.1", port), allow_reuse_address=True, defer_start=True)

    def commands():
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            try:
                if words[0] == "set":
                    unit, table, address = int(words[1]), words[2], int(words[3])
                    values = [int(w, 0) for w in words[4:]]
                    units[unit].store[table[0]].setValues(address, values)
                    print("ok", flush=True)
                elif words[0] == "get":
                    unit, table, address, count = int(words[1]), words[2], int(words[3]), int(words[4])
                    values = units[unit].store[table[0]].getValues(address, count)
                    print("values " + " ".join(str(int(v)) for v in values), flush=True)
                elif words[0] == "delay":
                    state["delay"] = int(words[1]) / 1000.0
                    print("ok", flush=True)
                elif words[0] == "requests":
                    with lock:
                        print("requests %d" % state["requests"], flush=True)
                else:
                    print("error unknown command", flush=True)
            except Exception as error:  # the test reads the reason
                print("error %s" % error, flush=True)
        loop.call_soon_threadsafe(loop.stop)

    async def serve():
        await server.serve_forever()

    task = loop.create_task(serve())

    async def announce():
        while server.server is None or not server.server.sockets:
            await asyncio.sleep(0.01)
        print("ready", flush=True)
        threading.Thread(target=commands, daemon=True).start()

    loop.create_task(announce())
    loop.run_forever()
    task.cancel()


if __name__ == "__main__":
    main()
