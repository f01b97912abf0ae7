#!/usr/bin/python3
"""Reads both programs as a screen reader does, through the AT-SPI bus.

Usage: read_accessible_tree.py PLANNER DESIGNER COLONY_FILE

Runs on an X display with a session bus whose accessibility bus is up
(with-accessibility-bus.sh). Starts the planner on the colony file and the
designer, reads their accessible trees with pyatspi and checks what a
player relying on a screen reader needs: the labels, group boxes, buttons,
grids, field pictures and windows with their roles, names and states.
Exit code 0 when everything holds, 1 with the faults on stderr.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

faults = []


def check(condition, what):
    if not condition:
        faults.append(what)
        print("FAULT:", what, file=sys.stderr)
    return condition


def wait_for(find, seconds=20):
    """The first true result of find(), polled while the program runs (and
    the bus's events are taken in)."""
    end = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = find()
        except (GLib.GError, NotImplementedError):  # an object went while it was read: read again
            found = None
        if found or time.monotonic() > end:
            return found
        time.sleep(0.1)


# What came into view: a popup menu is no child of any window, a screen
# reader learns of it as it shows.
appeared = []
pyatspi.Registry.registerEventListener(
    lambda event: appeared.append(event.source) if event.detail1 else None, "object:state-changed:showing")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def shown(root, role, name=None):
    return [n for n in walk(root)
            if n.getRoleName() == role and (name is None or n.name == name) and showing(n)]


def the(root, role, name):
    found = shown(root, role, name)
    check(len(found) == 1, f"one {role} '{name}' shown, found {len(found)}")
    return found[0] if found else None


def application(process):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == process.pid and app.childCount > 0:
                return app
        return None
    return wait_for(find)


def window(app, title):
    return wait_for(lambda: next((w for w in app if w is not None and w.name == title and showing(w)), None))


def press_menu_item(main, name):
    """Chooses the menu item through its action; the menu bar is built anew
    when the start-up step gives the items their images, so an item may go
    while it is read: then the new one is taken."""
    def attempt():
        item = menu_item(main, name)
        if item is not None:
            action(item, "Press")()
        return True
    wait_for(attempt)


def menu_item(main, name):
    """A menu item of the menu bar's menus, shown or not."""
    found = wait_for(lambda: [n for n in walk(main) if n.getRoleName() == "menu item" and n.name == name])
    check(len(found) == 1, f"one menu item '{name}', found {len(found)}")
    return found[0] if found else None


def action(node, name):
    """The node's action of that name (as the bus spells it, any case)."""
    if node is None:
        return lambda: None
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == name.lower():
            return lambda: actions.doAction(i)
    check(False, f"{node.getRoleName()} '{node.name}' has no action {name}: "
                 f"{[actions.getName(i) for i in range(actions.nActions)]}")
    return lambda: None


def click(node):
    """A left click in the middle of the node, through the X server."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_B1C)


def choose(main, menu, item):
    """Opens `menu` of the main window's menu bar and clicks `item` in it, as
    the player does (a modal window then waits inside Qt, not in the bus)."""
    title = the(main, "menu item", menu)
    if title is None:
        return
    click(title)
    popup = wait_for(lambda: next((m for m in title if m is not None and showing(m)), None), 10)
    entry = popup and next((n for n in popup if n is not None and n.name == item), None)
    if check(entry is not None, f"menu item '{item}' shown in '{menu}'"):
        click(entry)


def field_pictures(box):
    """The pictures of a field box: each field once, named by what stands on it."""
    x, y, w, h = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    columns, rows = (w - 38) // 34, (h - 38) // 34
    pictures = [n for n in box if n is not None and showing(n)]
    check(all(p.getRoleName() == "image" for p in pictures), f"{box.name}: only pictures")
    places = {tuple(p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))[:2] for p in pictures}
    check(len(pictures) == columns * rows == len(places),
          f"{box.name}: {len(pictures)} pictures at {len(places)} places for {columns} x {rows} fields")
    check(all(p.name for p in pictures), f"{box.name}: every field picture named")
    return pictures


def table_texts(table):
    cells = table.queryTable()
    return [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)] for r in range(cells.nRows)]


def main_window(process, who, title):
    """The program's application on the bus and its main window, found by its title."""
    app = application(process)
    if not check(app is not None, f"the {who} on the bus"):
        return None, None
    main = window(app, title)
    check(main is not None, f"the {who}'s main window by its title")
    return app, main


def read_planner(planner):
    app, main = main_window(planner, "planner", "[QUAV] - Orvalis Tessarine")
    if main is None:
        return
    check(main.getRoleName() == "frame", "the main window is a window")

    for text in ("Bevölkerungsgrenze:", "verfügbare BSP:", "internes Ansehen:", "Attraktivität:",
                 "Ansehenszuwachs:"):
        the(main, "label", text)
    status = next(iter(shown(main, "status bar")), None)
    if check(status is not None, "a status bar"):
        check([p.name for p in status] == ["Fertig", "", ""], "the status panels read 'Fertig', '', ''")
        check(all(p.getRoleName() == "label" for p in status), "status panels are labels")
    for caption in ("Oberfläche", "Orbit", "Produktion / Verbrauch je Tick", "Personal", "Gesamtaufbaukosten",
                    "Informationen"):
        the(main, "panel", caption)
    radios = shown(main, "radio button")
    check([r.name for r in radios] == ["Gesamt", "Gebäude", "Terraformings"], "the three radio buttons")
    check([r.getState().contains(pyatspi.STATE_CHECKED) for r in radios] == [True, False, False],
          "'Gesamt' is the checked one")
    check(not shown(main, "check box", "Gesamt"), "no radio button reads as a check box")
    the(main, "check box", "Bevölkerungsgrenze:")
    the(main, "text", "Bevölkerungsgrenze:")
    staff = [b.name for b in shown(main, "push button")]
    check(len(staff) == 4 and all(staff), f"four up-down buttons, each named: {staff}")

    tables = shown(main, "table")
    check(len(tables) == 3, f"three grids as tables, found {len(tables)}")
    for table in tables:
        texts = table_texts(table)
        check(len(texts) > 1 and all(len(row) == 2 for row in texts), "a grid of two columns and its rows")
        check(any(row[0] and row[1] for row in texts), f"cells carry their texts: {texts[:3]}")
    tick = table_texts(tables[0]) if tables else []
    check(["Lagerraum", "EPS"] == [row[0] for row in tick[:2]], f"the production grid starts {tick[:2]}")

    surface = field_pictures(the(main, "panel", "Oberfläche"))
    field_pictures(the(main, "panel", "Orbit"))
    if surface:
        # The field's popup menu, as on a right click.
        action(surface[0], "showMenu")()
        appeared.clear()
        popup = wait_for(lambda: next((n for n in appeared if n.getRoleName() == "popup menu" and showing(n)),
                                      None), 10)
        if check(popup is not None, "the field's popup menu opens through its action"):
            entries = [n.name for n in walk(popup) if n.getRoleName() == "menu item"]
            check("Bauen" in entries, f"the popup menu offers 'Bauen': {entries}")
            pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)  # Escape
            check(wait_for(lambda: not showing(popup), 10), "the popup menu closes")

    # The side windows, by their titles.
    choose(main, "Einstellungen", "Einstellungen")
    settings = window(app, "Einstellungen...")
    if check(settings is not None, "the settings window by its title"):
        the(settings, "label", "internes Ansehen:")
        the(settings, "text", "internes Ansehen:")
        close = [n for n in shown(settings, "image")]
        check(len(close) == 1, "the close picture, the one picture of the frame")
        if close:
            action(close[0], "Press")()
        check(wait_for(lambda: not showing(settings), 10), "the settings window closes")
    choose(main, "Einstellungen", "Auf Updates überprüfen")
    # Its window text, as the task bar shows it, names it before the title
    # it draws.
    update = window(app, "Updateüberprüfung")
    if check(update is not None, "the update window by its window text"):
        the(update, "label", "Updateprüfung...")
        for close in shown(update, "image"):
            action(close, "Press")()
        check(wait_for(lambda: not showing(update), 10), "the update window closes")
    action(the(main, "menu item", "About..."), "Press")()
    about = window(app, "About...")
    if check(about is not None, "the about window by its title"):
        for text in ("Sponsoren:", "Versionshinweise:", "0.6.5"):
            the(about, "label", text)
        for caption in ("Sponsoren:", "Versionshinweise:"):
            the(about, "text", caption)
        action(the(about, "push button", "Zurück"), "Press")()
        check(wait_for(lambda: not showing(about), 10), "the about window closes")

    # The sorting switch, switched on through its action, reads as checked.
    press_menu_item(main, "Alphabetische Sortierung")
    check(wait_for(lambda: any(n.name == "Alphabetische Sortierung" and n.getState().contains(pyatspi.STATE_CHECKED)
                               for n in walk(main)), 10), "the sorting switch reads as checked once on")


def read_designer(designer):
    main = main_window(designer, "designer", "[QUAV] - Brenmoor")[1]
    if main is None:
        return
    press_menu_item(main, "Standardplanet")
    box = the(main, "panel", "Oberfläche")
    if box is not None and check(wait_for(lambda: box.childCount > 0), "a plan after 'Standardplanet'"):
        time.sleep(0.5)
        pictures = field_pictures(box)
        if pictures:
            action(pictures[0], "Press")  # the field swap's pick is offered


def main():
    planner_exe, designer_exe, colony = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as work:
        processes = []
        try:
            planner = subprocess.Popen([planner_exe, colony], cwd=work)
            processes.append(planner)
            read_planner(planner)
            designer = subprocess.Popen([designer_exe], cwd=work)
            processes.append(designer)
            read_designer(designer)
        finally:
            for process in processes:
                process.kill()
                process.wait()
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
