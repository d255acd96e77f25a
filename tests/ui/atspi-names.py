#!/usr/bin/python3
"""Reads the window and the Setup dialog over AT-SPI, as a screen reader does, and lists every
control that has no name or shares its name with another. A list is named by the labels it is
labelled by. Usage: atspi-names.py TARGET (run inside a D-Bus session on an X display)."""
import os
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError:
    print("python3-pyatspi is not installed", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

NEEDS_NAME = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SCROLL_BAR,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
}


def spoken(acc):
    if acc.getRole() != pyatspi.ROLE_COMBO_BOX:
        return acc.name
    labels = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return " ".join(labels)


def walk(acc, by_name, path):
    role = acc.getRole()
    if role in NEEDS_NAME:
        by_name.setdefault(spoken(acc).strip(), []).append(path + "/" + acc.getRoleName())
    if role == pyatspi.ROLE_COMBO_BOX:
        return  # its line edit and popup are the list, read as one
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, by_name, path + "/" + str(i))


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    target = subprocess.Popen([sys.argv[1]], env=env)
    name = os.path.basename(sys.argv[1])
    try:
        app = None
        deadline = time.time() + 30
        while time.time() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            app = next((a for a in desktop if a is not None and a.name == name), None)
            if app is not None and app.childCount >= 2:
                break
            time.sleep(0.2)
        else:
            print("the program did not appear on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.5)
        faults = []
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            by_name = {}
            walk(window, by_name, window.name)
            count = sum(len(v) for v in by_name.values())
            print(f'"{window.name}": {count} controls')
            for key, where in sorted(by_name.items()):
                if not key or len(where) > 1:
                    faults.append(f'"{window.name}": "{key}" x{len(where)}: {", ".join(where[:4])}')
        all_names = set()
        for i in range(app.childCount):
            by_name = {}
            walk(app.getChildAtIndex(i), by_name, "")
            all_names |= set(by_name)
        for expected in ("INPUT 5 contact NC", "INPUT 64 delay, seconds", "Current address",
                         "New address", "Auto-acknowledge seconds Auto Ack. Setting"):
            if expected not in all_names:
                faults.append(f'no control named "{expected}"')
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    finally:
        # SIGTERM first: the program then removes its temporary settings folder itself.
        target.terminate()
        try:
            target.wait(timeout=10)
        except subprocess.TimeoutExpired:
            target.kill()
            target.wait()


sys.exit(main())
