#!/usr/bin/python3
"""Holds a global key grab from another X client, so that the client's own grab of the same
combination is refused:  grab-key.py ACCELERATOR READY_FILE   (for example "<Control><Alt>F9").
Writes READY_FILE once the grab is held and runs until killed."""
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Keybinder', '3.0')
from gi.repository import Gtk, Keybinder  # noqa: E402

Gtk.init(None)
Keybinder.init()
if not Keybinder.bind(sys.argv[1], lambda *a: None):
    sys.exit('cannot grab ' + sys.argv[1])
with open(sys.argv[2], 'w') as f:
    f.write('held\n')
Gtk.main()
