#!/usr/bin/python3
"""A desktop tool for the app's developer bridge (JSON-RPC 2.0 over WebSocket).

Listens on HOST:PORT for the app (launched with the extra mavo_ws_client_ip_port=HOST:PORT in a
debug run). When the app tells it where its own server is ("mavo_server_ip_port"), the tool
connects back, then answers; on that connection it calls the app's six methods in order and
prints every "server.baseinfo" and "server.getEvent" the app sends.

  tools/desktop-tool.py [--host 127.0.0.1] [--port 0] [--out FILE]

It prints "desktop-tool: listening on HOST:PORT" once it listens (port 0: one the system picks).
With --out every record is also a JSON line in FILE: {"kind": "app_connected" | "server_address" |
"baseinfo" | "event" | "result" | "app_server_closed", ...}, flushed as it comes; everything the app
sent is in the file once "desktop-tool: the app's server closed" is printed. Runs until interrupted.

Uses Debian's python3-websockets (tools/install-deps.sh), hence the system interpreter.
"""
import argparse
import asyncio
import itertools
import json
import signal
import sys

try:
    import websockets
except ImportError:
    sys.exit("desktop-tool: python3-websockets is missing (tools/install-deps.sh installs it)")

CALLS = [
    ("client.app.property", {}),
    ("client.remote.config", {"force": True}),
    ("client.account.info", {}),
    ("client.logcat", {}),
    ("client.download.file", {}),
    ("client.event.emitter", {"eventName": "desktop_tool_ping", "params": {"from": "desktop-tool"}}),
]


class Records:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8") if path else None

    def add(self, record):
        if self._file:
            self._file.write(json.dumps(record, ensure_ascii=False) + "\n")
            self._file.flush()


class Peer:
    """One JSON-RPC connection: answers the app's requests, matches the answers to ours."""

    def __init__(self, ws, records, name):
        self.ws = ws
        self.records = records
        self.name = name
        self.pending = {}
        self.ids = itertools.count(1)
        self.on_request = None  # async (method, params) -> result

    async def call(self, method, params, timeout=30):
        request_id = next(self.ids)
        answer = asyncio.get_running_loop().create_future()
        self.pending[request_id] = answer
        await self.ws.send(json.dumps({"jsonrpc": "2.0", "method": method, "params": params, "id": request_id}))
        return await asyncio.wait_for(answer, timeout)

    async def run(self):
        async for text in self.ws:
            try:
                message = json.loads(text)
            except ValueError:
                print(f"desktop-tool: [{self.name}] not JSON: {text!r}", flush=True)
                continue
            for item in message if isinstance(message, list) else [message]:
                await self._handle(item)

    async def _handle(self, message):
        if not isinstance(message, dict):
            return
        if "method" not in message:
            answer = self.pending.pop(message.get("id"), None)
            if answer and not answer.done():
                answer.set_result(message)
            return
        result = None
        if self.on_request:
            result = await self.on_request(message["method"], message.get("params"))
        if "id" in message and message["id"] is not None:
            await self.ws.send(json.dumps({"jsonrpc": "2.0", "result": result, "id": message["id"]}))


async def serve_app_server(address, records, connected):
    """The tool's connection to the app's own server."""
    async with websockets.connect(f"ws://{address}/", max_size=None) as ws:
        peer = Peer(ws, records, "app server")

        async def on_request(method, params):
            params = params if isinstance(params, dict) else {}
            if method == "server.getEvent":
                content = params.get("content", "")
                print(f"desktop-tool: event {content}", flush=True)
                records.add({"kind": "event", "content": content})
            elif method == "server.baseinfo":
                print(f"desktop-tool: baseinfo {json.dumps(params)}", flush=True)
                records.add({"kind": "baseinfo", "params": params})
            return None

        peer.on_request = on_request
        reader = asyncio.ensure_future(peer.run())
        if not connected.done():
            connected.set_result(True)
        try:
            for method, params in CALLS:
                answer = await peer.call(method, params)
                record = {"kind": "result", "method": method}
                record.update({k: answer[k] for k in ("result", "error") if k in answer})
                print(f"desktop-tool: {method} -> {json.dumps(record.get('result', record.get('error')))}", flush=True)
                records.add(record)
            await reader
        finally:
            reader.cancel()
            print("desktop-tool: the app's server closed", flush=True)
            records.add({"kind": "app_server_closed"})


async def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--out", default="")
    options = parser.parse_args()
    records = Records(options.out)
    sessions = set()

    async def on_app(ws, path=None):
        peer = Peer(ws, records, "app client")

        async def on_request(method, params):
            if method == "mavo_server_ip_port":
                address = (params or {}).get("data", "")
                records.add({"kind": "server_address", "data": address})
                print(f"desktop-tool: the app's server is at {address}", flush=True)
                connected = asyncio.get_running_loop().create_future()
                session = asyncio.ensure_future(serve_app_server(address, records, connected))
                sessions.add(session)
                session.add_done_callback(sessions.discard)
                # Connected back before answering: the app goes on once it has the answer.
                await asyncio.wait([connected, session], timeout=10, return_when=asyncio.FIRST_COMPLETED)
                return {"status": "connected"}
            return None

        peer.on_request = on_request
        print("desktop-tool: the app connected", flush=True)
        records.add({"kind": "app_connected"})
        try:
            await peer.run()
        except websockets.ConnectionClosed:
            pass

    stop = asyncio.get_running_loop().create_future()
    for sig in (signal.SIGINT, signal.SIGTERM):
        asyncio.get_running_loop().add_signal_handler(sig, lambda: stop.done() or stop.set_result(None))
    async with websockets.serve(on_app, options.host, options.port, max_size=None) as server:
        port = server.sockets[0].getsockname()[1]
        print(f"desktop-tool: listening on {options.host}:{port}", flush=True)
        await stop
    for session in list(sessions):
        session.cancel()


if __name__ == "__main__":
    asyncio.run(main())
