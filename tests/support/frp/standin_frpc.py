#!/usr/bin/python3
"""A stand-in frpc for tests (the real frpc is not packaged).

    standin_frpc.py -c mirthwick_frpc.toml

Reads the file with a real TOML parser and exits with an error line when it
cannot parse it or when it holds a key that frpc does not know. Then logs in
to the stand-in server at serverAddr:serverPort with auth.token (when
auth.method is "token"), asks for the one proxy of [[proxies]], prints
frpc-like log lines and forwards the proxy's connections to localIP:localPort
until it is killed:

    ... login to the server failed: authorization failed: ... (bad token; exits)
    ... login to the server failed: dial tcp ...: connection refused (exits)
    ... [name] start error: port already used
    ... [name] start proxy success

Like the real frpc it dies of SIGPIPE when it writes a log line into a pipe
that nobody reads any more. With STANDIN_FRPC_NOISE=1 in its environment it
follows the success line with a line holding the byte 0xFF and then logs a
line every 20 ms on both streams for two seconds, forwarding all the while.
"""
import argparse
import datetime
import json
import os
import signal
import socket
import sys
import threading
import tomllib

from frp_pipe import join

KNOWN = {
    "": {"serverAddr", "serverPort", "loginFailExit", "auth", "proxies"},
    "auth": {"method", "token"},
    "proxies": {"name", "type", "localIP", "localPort", "remotePort", "customDomains"},
}
RETRY_NOTE = "With loginFailExit enabled, no additional retries will be attempted"


def log(level, where, text):
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
    print(f"{stamp} [{level}] [{where}] {text}", flush=True)


def noise(name):
    sys.stdout.buffer.write(f"[{name}] a line that is not UTF-8: \xff\n".encode("latin-1"))
    sys.stdout.flush()
    for i in range(100):
        threading.Event().wait(0.02)
        log("I", "client/proxy/proxy.go:300", f"[{name}] traffic {i}")
        print(f"[{name}] traffic {i}", file=sys.stderr, flush=True)


def fail(text):
    log("E", "sub/root.go:142", text)
    sys.exit(1)


def check_keys(table, section):
    for key in table:
        if key not in KNOWN[section]:
            fail(f'load frpc config file error: json: unknown field "{key}"')


def load(path):
    try:
        with open(path, "rb") as f:
            config = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        fail(f"load frpc config file error: {e}")
    check_keys(config, "")
    check_keys(config.get("auth", {}), "auth")
    proxies = config.get("proxies", [])
    for proxy in proxies:
        check_keys(proxy, "proxies")
    if len(proxies) != 1:
        fail("this stand-in forwards exactly one proxy")
    return config, proxies[0]


def work(server, work_id, proxy):
    try:
        conn = socket.create_connection(server)
        conn.sendall((json.dumps({"type": "work", "id": work_id}) + "\n").encode())
    except OSError:
        return
    local = (proxy.get("localIP", "127.0.0.1"), int(proxy.get("localPort", 0)))
    try:
        service = socket.create_connection(local)
    except OSError as e:
        log("W", "client/proxy/proxy.go:206", f"[{proxy.get('name')}] connect to local service [{local[0]}:{local[1]}] error: {e}")
        conn.close()
        return
    join(conn, service)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-c", dest="config", required=True)
    config, proxy = load(parser.parse_args().config)
    server = (config.get("serverAddr", "0.0.0.0"), int(config.get("serverPort", 7000)))
    auth = config.get("auth", {})
    token = auth.get("token", "") if auth.get("method") == "token" else ""
    name = proxy.get("name", "")

    try:
        control = socket.create_connection(server)
    except OSError as e:
        log("W", "client/service.go:295", f"login to the server failed: dial tcp {server[0]}:{server[1]}: "
                                          f"{e.strerror or e}. {RETRY_NOTE}")
        sys.exit(1)
    control.sendall((json.dumps({"type": "login", "token": token, "proxy": proxy}) + "\n").encode())
    reader = control.makefile("rb")
    reply = reader.readline()
    if not reply:
        log("W", "client/service.go:295", f"login to the server failed: EOF. {RETRY_NOTE}")
        sys.exit(1)
    login = json.loads(reply)
    if login.get("error"):
        log("W", "client/service.go:295", f"login to the server failed: {login['error']}. "
                                          f"{RETRY_NOTE}")
        sys.exit(1)
    log("I", "client/service.go:287", "login to server success, get run id [0f3c9a1d2e4b5c6a]")
    for line in reader:
        message = json.loads(line)
        if message.get("type") == "proxy":
            if message.get("error"):
                log("W", "client/proxy/proxy_wrapper.go:206", f"[{name}] start error: {message['error']}")
            else:
                log("I", "client/control.go:168", f"[{name}] start proxy success")
                if os.environ.get("STANDIN_FRPC_NOISE") == "1":
                    threading.Thread(target=noise, args=(name,), daemon=True).start()
        elif message.get("type") == "work":
            threading.Thread(target=work, args=(server, message["id"], proxy), daemon=True).start()
    log("I", "client/control.go:172", "control writer is closing")
    sys.exit(1)


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    try:
        main()
    except KeyboardInterrupt:
        pass
