#!/usr/bin/python3
"""FTP or HTTP server on 127.0.0.1 for the remote-file tests.

loopback_server.py ftp ROOT [--drop-after N]   serves ROOT to "kvuser"/"kvpass" and anonymously
loopback_server.py http ROOT                   serves ROOT; /short/NAME sends half of NAME and hangs up

Prints the chosen port on the first line, then serves until stdin closes or it is killed.
With --drop-after the control and data connections close once N bytes of a file moved.
"""
import logging
import os
import sys
import threading
import warnings


def serve_ftp(root, drop_after):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, DTPHandler
    from pyftpdlib.servers import FTPServer

    class DroppingDTP(DTPHandler):
        moved = 0

        def _drop(self):
            self.cmd_channel.close()
            self.close()

        def recv(self, buffer_size):
            data = DTPHandler.recv(self, buffer_size)
            if drop_after is not None:
                room = max(drop_after - self.tot_bytes_received, 0)
                if len(data) >= room:
                    data = data[:room]
                    self.moved = -1
            return data

        def handle_read(self):
            DTPHandler.handle_read(self)
            if self.moved < 0:
                self._drop()

        def send(self, data):
            if drop_after is not None:
                room = drop_after - self.tot_bytes_sent
                if room <= 0:
                    self._drop()
                    return 0
                data = data[:room]
            return DTPHandler.send(self, data)

    authorizer = DummyAuthorizer()
    authorizer.add_user("kvuser", "kvpass", root, perm="elradfmwMT")
    authorizer.add_anonymous(root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = DroppingDTP
    handler.use_sendfile = False
    handler.permit_foreign_addresses = False
    handler.banner = "loopback test server"
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(timeout=0.2)


def serve_http(root):
    import functools
    from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

    class Handler(SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            if self.path.startswith("/short/"):
                path = os.path.join(root, self.path[len("/short/"):])
                with open(path, "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            SimpleHTTPRequestHandler.do_GET(self)

    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    print(server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)


def main():
    kind, root = sys.argv[1], sys.argv[2]
    logging.basicConfig(level=logging.WARNING)
    warnings.simplefilter("ignore")
    drop_after = None
    if "--drop-after" in sys.argv:
        drop_after = int(sys.argv[sys.argv.index("--drop-after") + 1])
    # Ends with the test that started it.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    if kind == "ftp":
        serve_ftp(root, drop_after)
    else:
        serve_http(root)


if __name__ == "__main__":
    main()
