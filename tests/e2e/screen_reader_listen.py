"""Listens on AT-SPI for SECONDS and checks what a screen reader hears of
phase R's secondary current: name changes that carry the value, each change
once; and that the port box is named for what it is, its number its value."""
import re
import sys
import threading
import time

import pyatspi

heard = []
listening = True


def on_name(event):
    name = event.source.name or ""
    if name.startswith("Phase R, secondary current:") and listening:
        heard.append(name)


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
threading.Thread(target=lambda: (time.sleep(float(sys.argv[1])), pyatspi.Registry.stop()),
                 daemon=True).start()
pyatspi.Registry.start()
# What came while listening: looking at the tree below may bring more.
listening = False
valued = [n for n in heard if re.fullmatch(r"Phase R, secondary current: \d+(\.\d+)? m?A", n)]
repeated = sum(1 for a, b in zip(heard, heard[1:]) if a == b)
print(f"{len(heard)} name changes of phase R's secondary current, {len(valued)} with a value, "
      f"{repeated} the same as the one before")
for name in sorted(set(valued))[:3]:
    print("  " + name)


# The port box: its name, and the text of the field it holds.
combo = lambda node: node.getRole() == pyatspi.ROLE_COMBO_BOX  # noqa: E731
text = lambda node: node.queryText().getText(0, -1) if node else ""  # noqa: E731
names = [(box.name, text(pyatspi.findDescendant(box, lambda n: n.getRole() == pyatspi.ROLE_TEXT)))
         for app in pyatspi.Registry.getDesktop(0) if app is not None
         for box in pyatspi.findAllDescendants(app, combo)]
print(f"port box: {names}")
port_ok = len(names) == 1 and names[0][0] == "Serial port" and names[0][1].strip().isdigit()
# Live readings come twice a second: a handful in six seconds at least.
sys.exit(0 if len(valued) >= 3 and len(valued) == len(heard) and repeated == 0 and port_ok
         else 1)
