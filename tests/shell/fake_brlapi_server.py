#!/usr/bin/env python3
"""A hostile BrlAPI server on a loopback port: it greets every client as brltty does, then answers
the size question with the size given, or with junk. Prints "listening on PORT" once it listens on
the port the system gave it, then each packet type it is sent.
Usage: fake_brlapi_server.py (COLUMNS ROWS | junk)"""
import socket
import struct
import sys
import threading

mode = sys.argv[1:]


def packet(kind, payload=b""):
    return struct.pack("!II", len(payload), kind) + payload


def serve(client):
    try:
        client.sendall(packet(ord("v"), struct.pack("!I", 8)))
        while True:
            header = client.recv(8, socket.MSG_WAITALL)
            if len(header) < 8:
                return
            size, kind = struct.unpack("!II", header)
            payload = client.recv(size, socket.MSG_WAITALL) if size else b""
            print(chr(kind) if kind < 128 else kind, flush=True)
            if kind == ord("v"):
                client.sendall(packet(ord("a"), struct.pack("!I", ord("N"))))
            elif kind == ord("s"):
                if mode == ["junk"]:
                    client.sendall(bytes(range(256)) * 4)
                    return
                client.sendall(packet(ord("s"), struct.pack("!II", int(mode[0]), int(mode[1]))))
            elif kind != ord("w"):
                client.sendall(packet(ord("A")))
    except OSError:
        pass
    finally:
        client.close()


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("listening on", listener.getsockname()[1], flush=True)
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
