#!/usr/bin/python3
"""A stand-in FRP server for tests (the real frps is not packaged).

    standin_frps.py --bind-port 7000 --token secret [--bind-addr 127.0.0.1]
                    [--used-ports 19526,19527] [--vhost-http-port 8080]

Prints "standin frps ready on ADDR:PORT" once it listens. A client logs in
with its token and one proxy: a "tcp" proxy gets its remote port opened on
ADDR (refused with "port already used" when that port is listed in
--used-ports or cannot be bound); an "http" proxy gets its custom domains on
the --vhost-http-port listener, chosen by the request's Host header. Every
connection to a proxy is forwarded byte for byte through a work connection
of the client to the client's local service, so WebSocket upgrades pass too.
The proxy closes when the client's control connection ends.

Wire format between the two stand-ins: one JSON object per line on the
control connection; a work connection starts with one such line and then
carries raw bytes.
"""
import argparse
import itertools
import json
import socket
import threading

from frp_pipe import join

lock = threading.Lock()
pending = {}  # work id -> (user socket, bytes already read from it)
domains = {}  # custom domain -> control connection
work_ids = itertools.count(1)


def send_line(sock, message):
    sock.sendall((json.dumps(message) + "\n").encode())


def read_line(sock_file):
    line = sock_file.readline()
    return json.loads(line) if line else None


def join_user(work, user, head=b""):
    """Pipes a work connection and a user connection; `head` is what was
    already read from the user."""
    try:
        if head:
            work.sendall(head)
    except OSError:
        pass
    join(work, user)


def ask_for_work(control, user, head=b""):
    work_id = next(work_ids)
    with lock:
        pending[work_id] = (user, head)
    try:
        send_line(control, {"type": "work", "id": work_id})
    except OSError:
        with lock:
            pending.pop(work_id, None)
        user.close()


def serve_tcp_proxy(listener, control):
    while True:
        try:
            user, _ = listener.accept()
        except OSError:
            return
        ask_for_work(control, user)


def host_of(head):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"host":
            return value.strip().decode(errors="replace").rsplit(":", 1)[0].lower()
    return ""


def serve_vhost_connection(user):
    head = b""
    while b"\r\n\r\n" not in head and len(head) < 65536:
        data = user.recv(65536)
        if not data:
            user.close()
            return
        head += data
    with lock:
        control = domains.get(host_of(head))
    if control is None:
        user.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        user.close()
        return
    ask_for_work(control, user, head)


def serve_vhost(listener):
    while True:
        user, _ = listener.accept()
        threading.Thread(target=serve_vhost_connection, args=(user,), daemon=True).start()


def open_tcp_proxy(args, port):
    if port in args.used_ports:
        return None
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind((args.bind_addr, port))
        listener.listen(64)
    except OSError:
        listener.close()
        return None
    return listener


def serve_client(args, conn):
    reader = conn.makefile("rb")
    first = read_line(reader)
    if not first:
        conn.close()
        return
    if first.get("type") == "work":
        with lock:
            user, head = pending.pop(first.get("id"), (None, b""))
        if user is None:
            conn.close()
            return
        join_user(conn, user, head)
        return
    if first.get("token", "") != args.token:
        send_line(conn, {"type": "login", "error": "authorization failed: token in login doesn't match token "
                                                   "from configuration"})
        conn.close()
        return
    send_line(conn, {"type": "login", "error": ""})
    proxy = first.get("proxy", {})
    name = proxy.get("name", "")
    listener = None
    claimed = []
    if proxy.get("type") == "tcp":
        listener = open_tcp_proxy(args, int(proxy.get("remotePort", 0)))
        error = "" if listener else "port already used"
    elif proxy.get("type") == "http" and args.vhost_http_port:
        with lock:
            taken = [d for d in proxy.get("customDomains", []) if d.lower() in domains]
            if not taken:
                for d in proxy.get("customDomains", []):
                    domains[d.lower()] = conn
                    claimed.append(d.lower())
        error = "router config conflict" if taken else ""
    else:
        error = "proxy type not supported here"
    send_line(conn, {"type": "proxy", "name": name, "error": error})
    print(f"proxy [{name}] {'refused: ' + error if error else 'started'}", flush=True)
    if listener:
        threading.Thread(target=serve_tcp_proxy, args=(listener, conn), daemon=True).start()
    try:
        while reader.readline():
            pass
    except OSError:
        pass  # a killed client resets the connection
    # The client has gone: so has its proxy.
    if listener:
        listener.shutdown(socket.SHUT_RDWR)
        listener.close()
    with lock:
        for d in claimed:
            domains.pop(d, None)
    conn.close()
    print(f"proxy [{name}] closed", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bind-addr", default="127.0.0.1")
    parser.add_argument("--bind-port", type=int, required=True)
    parser.add_argument("--token", default="")
    parser.add_argument("--used-ports", default="",
                        type=lambda s: {int(p) for p in s.split(",") if p.strip()})
    parser.add_argument("--vhost-http-port", type=int, default=0)
    args = parser.parse_args()

    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.bind_addr, args.bind_port))
    server.listen(64)
    if args.vhost_http_port:
        vhost = socket.socket()
        vhost.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        vhost.bind((args.bind_addr, args.vhost_http_port))
        vhost.listen(64)
        threading.Thread(target=serve_vhost, args=(vhost,), daemon=True).start()
    print(f"standin frps ready on {args.bind_addr}:{args.bind_port}", flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve_client, args=(args, conn), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
