"""Serves the built page on 127.0.0.1 for ./run.sh web: on PORT when it is given, else on the
first free port from 8000. Prints the address only once the server holds it."""
import functools
import http.server
import os
import sys

site = sys.argv[1]
wanted = os.environ.get("PORT", "")
if wanted and not wanted.isdigit():
    sys.exit(f"PORT={wanted} is not a port number")
ports = [int(wanted)] if wanted else range(8000, 8100)
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
server = None
for port in ports:
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        break
    except OSError as error:
        reason = error.strerror
if server is None:
    where = f"port {wanted}" if wanted else "any port from 8000 to 8099"
    sys.exit(f"Cannot serve the page on 127.0.0.1, {where}: {reason}. "
             "Another port can be given as PORT=N ./run.sh web")
print("The trainer's page (SIGNALHI; SIGNALLO at ?edition=lo) is at:")
print(f"  http://127.0.0.1:{server.server_address[1]}/")
print("Ctrl+C stops the server.", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    print()
finally:
    server.server_close()
