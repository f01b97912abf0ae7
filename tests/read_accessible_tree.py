#!/usr/bin/python3
"""Reads both programs as a screen reader does, through the AT-SPI bus.

Usage: read_accessible_tree.py PLANNER DESIGNER COLONY_FILE

Runs on an X display with a session bus whose accessibility bus is up
(with-accessibility-bus.sh). Starts the planner on the colony file and the
designer, reads their accessible trees with pyatspi and checks what a
player relying on a screen reader needs: the labels, group boxes, buttons,
grids, field pictures and windows with their roles, names and states; that
what it does through the bus and the keyboard takes effect (a popup entry,
texts set, Tab and Return, the close buttons), and that a disabled window
and read-only texts refuse it; that every status is announced, the same
one again too; and that a box naming a too long file reads the name as it
is and gives it so to a selection and the clipboard, in both programs.
Every wait waits for what it needs, with a bound after which it fails.
Exit code 0 when everything holds, 1 with the faults on stderr.
"""
import os
import shutil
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


def take_events():
    """Hands every event come in so far to its listeners. The program sends
    what it tells of in order, so an answer of it comes after every event
    it sent before."""
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(find, seconds=20):
    """The first true result of find(), polled while the program runs (and
    the bus's events are taken in)."""
    end = time.monotonic() + seconds
    while True:
        take_events()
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


# What was announced: a notification that shows is read out wherever the
# reader's focus is.
announced = []
pyatspi.Registry.registerEventListener(
    lambda event: announced.append(event.source.name)
    if event.detail1 and event.source is not None and event.source.getRoleName() == "notification" else None,
    "object:state-changed:showing")


# Every notice of a change, by its node.
told = []
pyatspi.Registry.registerEventListener(lambda event: told.append(event.source), "object:state-changed",
                                       "object:property-change")


def outside_tree(node):
    """A node its parent does not count among its children. (A menu of the
    menu bar is its item's child, though it names the application as its
    parent.)"""
    try:
        return (node is not None and node.parent is not None and node.getIndexInParent() < 0
                and node.getRoleName() != "popup menu")
    except (GLib.GError, NotImplementedError):  # gone meanwhile
        return False


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def shown(root, role, name=None):
    """The nodes shown with that role (and name); read again where a node
    went while the tree was read, as the planner draws its fields anew
    while it opens a plan."""
    def read():
        return [n for n in walk(root)
                if n.getRoleName() == role and (name is None or n.name == name) and showing(n)]
    for _ in range(50):
        try:
            return read()
        except (GLib.GError, NotImplementedError):
            time.sleep(0.1)
    return read()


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
    the player does (a modal window then waits inside Qt, not in the bus):
    once the main window is the active one and its menu takes input, so
    that the click reaches the menu bar."""
    title = the(main, "menu item", menu)
    if title is None:
        return
    check(wait_for(lambda: main.getState().contains(pyatspi.STATE_ACTIVE)
                   and title.getState().contains(pyatspi.STATE_SENSITIVE), 10),
          f"the main window active and '{menu}' enabled before the click")
    def shown_entry():
        return next((n for m in title if m is not None and showing(m)
                     for n in m if n is not None and n.name == item and showing(n)), None)
    click(title)
    entry = wait_for(shown_entry, 10)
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


def all_fields_shown(box):
    """Whether a picture is shown for every field the box has room for."""
    x, y, w, h = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return len([n for n in box if n is not None and showing(n)]) == ((w - 38) // 34) * ((h - 38) // 34)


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


def opened_popup(trigger):
    """The popup menu that came into view through trigger(). The bus's
    events are taken in while a call waits for its answer, so what shows
    is listened for from before the call."""
    appeared.clear()
    trigger()
    return wait_for(lambda: next((n for n in appeared if n.getRoleName() == "popup menu" and showing(n)), None), 10)


def building_entries(popup):
    """The entries under "Bauen" of an open popup menu."""
    build = next((n for n in walk(popup) if n.getRoleName() == "menu item" and n.name == "Bauen"), None)
    return [n for n in walk(build) if n is not build and n.getRoleName() == "menu item"
            and n.name and n.childCount == 0] if build else []


def offered(picture):
    """The buildings the field's popup menu offers; the menu closed again."""
    popup = opened_popup(action(picture, "showMenu"))
    if not check(popup is not None, "the field's popup menu opens through its action"):
        return []
    names = [n.name for n in building_entries(popup)]
    press_key(0xff1b)  # Escape
    check(wait_for(lambda: not showing(popup), 10), "the popup menu closes on Escape")
    return names


def build_on_a_field(picture, name):
    """Builds the building of that name through the field's popup menu;
    false where the menu does not offer it."""
    popup = opened_popup(action(picture, "showMenu"))
    if not check(popup is not None, "the field's popup menu opens through its action"):
        return False
    entry = next((n for n in building_entries(popup) if n.name == name), None)
    if entry is None:
        press_key(0xff1b)  # Escape
        check(wait_for(lambda: not showing(popup), 10), "the popup menu closes on Escape")
        return False
    action(entry, "Press")()
    check(wait_for(lambda: not showing(popup), 10), "the popup menu closes on the entry's action")
    return True


def set_text(node, text):
    """The text of an edit, set as assistive technology sets it."""
    if node is not None:
        node.queryEditableText().setTextContents(text)


def text_of(node):
    """The text of a text node, as read."""
    return node.queryText().getText(0, -1) if node is not None else None


def edit_text(node):
    """Sets, inserts and deletes text as assistive technology edits it,
    where the node offers editing."""
    try:
        editing = node.queryEditableText()
    except NotImplementedError:
        return
    for edit in (lambda: editing.setTextContents("Neuer Text"), lambda: editing.insertText(0, "Neu", 3),
                 lambda: editing.deleteText(0, 5)):
        try:
            edit()
        except GLib.GError:
            pass


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def press_key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def press_focused(button, keysym):
    """The key pressed on the button once it has the keyboard's focus."""
    if button is None:
        return
    button.queryComponent().grabFocus()
    check(wait_for(lambda: focused(button), 10), f"'{button.name}' focused")
    press_key(keysym)


def sorting_on(main):
    """Whether the sorting switch reads as on: the menu is built anew as it
    switches, so its item is found anew."""
    return any(n.name == "Alphabetische Sortierung" and n.getState().contains(pyatspi.STATE_CHECKED)
               for n in walk(main))


def read_planner(planner, work):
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
    check(sorted(staff) == sorted(["Ökos", "Holodeckbetreiber", "Soldaten", "Wissenschaftler"]),
          f"four up-down buttons, named by their staff: {staff}")
    check(not shown(main, "separator"), "no bevel in the tree")

    tables = shown(main, "table")
    check(len(tables) == 3, f"three grids as tables, found {len(tables)}")
    check(sorted(t.name for t in tables) == ["Gesamtaufbaukosten", "Personal", "Produktion / Verbrauch je Tick"],
          f"the grids named by their boxes: {[t.name for t in tables]}")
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
        popup = opened_popup(action(surface[0], "showMenu"))
        if check(popup is not None, "the field's popup menu opens through its action"):
            entries = [n.name for n in walk(popup) if n.getRoleName() == "menu item"]
            check("Bauen" in entries, f"the popup menu offers 'Bauen': {entries}")
            press_key(0xff1b)  # Escape
            check(wait_for(lambda: not showing(popup), 10), "the popup menu closes")
        # An entry chosen through its action closes the menu and is carried
        # out at once, and the status is announced, each time: the same
        # building on two fields, one after the other, sets the same status
        # twice, and it is announced twice. Tried with the building the next
        # fields offer most, again where it admits no second (as a base
        # building), which the plan then has.
        fresh = list(surface)
        twice = False
        for _ in range(3):
            offers = {}
            for picture in fresh[:6]:
                for name in offered(picture):
                    offers.setdefault(name, []).append(picture)
            name = max((n for n in offers if len(offers[n]) > 1), key=lambda n: len(offers[n]), default=None)
            if name is None:
                break
            first, second = offers[name][:2]
            fresh.remove(first)
            done = f"{name} gebaut"
            announced.clear()
            if not check(build_on_a_field(first, name), f"'{name}' built"):
                continue
            check(wait_for(lambda: next(iter(status)).name == done, 10),
                  f"the status reads '{done}' at once: {next(iter(status)).name}")
            check(wait_for(lambda: done in announced, 10), f"'{done}' announced: {announced}")
            if build_on_a_field(second, name):
                twice = True
                check(wait_for(lambda: announced.count(done) == 2, 10), f"'{done}' announced again: {announced}")
                break
        check(twice, "a building built on two fields, one after the other")

    # The population limit set through the bus is the one computed with:
    # 50 and 0 give different staff figures once switched on.
    limit, limit_box = the(main, "text", "Bevölkerungsgrenze:"), the(main, "check box", "Bevölkerungsgrenze:")
    people = next((t for t in tables if t.name == "Personal"), None)
    figures = {}
    for value in ("50", "0"):
        set_text(limit, value)
        check(wait_for(lambda: not limit_box.getState().contains(pyatspi.STATE_CHECKED), 10),
              f"setting the limit to {value} switches it off, as typing does")
        action(limit_box, "Toggle")()
        # The program answers the bus between its events only: the switch
        # reads as on once its click, with the evaluation it runs, is done.
        check(wait_for(lambda: limit_box.getState().contains(pyatspi.STATE_CHECKED), 10), "the limit switched on")
        figures[value] = table_texts(people) if people else []
    check(figures["50"] != figures["0"], f"the limit 50 is computed with: {figures}")

    # The side windows, by their titles.
    saved = os.path.join(work, "saves.tsr")
    choose(main, "Einstellungen", "Einstellungen")
    settings = window(app, "Einstellungen...")
    if check(settings is not None, "the settings window by its title"):
        check(settings.getRoleName() == "dialog", f"the settings window is a dialog: {settings.getRoleName()}")
        check(settings.getState().contains(pyatspi.STATE_MODAL), "the settings window is modal")
        the(settings, "label", "internes Ansehen:")
        check(not shown(settings, "separator"), "no bevel in the tree")
        check(not shown(settings, "image"), "no picture left unnamed")
        check(the(settings, "push button", "Schließen") is not None, "the close picture is a push button")
        # The text set through the bus is saved by Return on "Speichern".
        set_text(the(settings, "text", "internes Ansehen:"), "250")
        press_focused(the(settings, "push button", "Speichern"), 0xff0d)  # Return
        check(wait_for(lambda: not showing(settings), 10), "Return on 'Speichern' closes the settings window")
        check(wait_for(lambda: os.path.exists(saved) and open(saved, "rb").read() == b"250\r\n", 10),
              "the settings window saved 250")
    # Closed by its close button from the keyboard.
    choose(main, "Einstellungen", "Einstellungen")
    settings = window(app, "Einstellungen...")
    if check(settings is not None, "the settings window again"):
        press_focused(the(settings, "push button", "Schließen"), 0x20)  # Space
        check(wait_for(lambda: not showing(settings), 10), "the settings window closes by its close button")
    # Keys alone: Tab from "Speichern" past the close button to the field,
    # a value typed, Tab back to "Speichern" and Return save it.
    choose(main, "Einstellungen", "Einstellungen")
    settings = window(app, "Einstellungen...")
    if check(settings is not None, "the settings window a third time"):
        speichern = the(settings, "push button", "Speichern")
        field = the(settings, "text", "internes Ansehen:")
        close = the(settings, "push button", "Schließen")
        if speichern and field and close:
            check(wait_for(lambda: focused(speichern), 10), "'Speichern' has the focus as the window opens")
            for stop in (close, field):
                press_key(0xff09)  # Tab
                check(wait_for(lambda: focused(stop), 10), f"Tab goes on to '{stop.name}'")
            for digit in "321":
                press_key(ord(digit))
            check(wait_for(lambda: text_of(field) == "321", 10), f"the value typed: {text_of(field)!r}")
            press_key(0xff09)  # Tab
            check(wait_for(lambda: focused(speichern), 10), "Tab from the field goes to 'Speichern'")
            press_key(0xff0d)  # Return
            check(wait_for(lambda: not showing(settings), 10), "Return closes the settings window")
            check(wait_for(lambda: open(saved, "rb").read() == b"321\r\n", 10), "the value typed is saved")
    choose(main, "Einstellungen", "Auf Updates überprüfen")
    # Its window text, as the task bar shows it, names it before the title
    # it draws.
    update = window(app, "Updateüberprüfung")
    if check(update is not None, "the update window by its window text"):
        the(update, "label", "Updateprüfung...")
        # The same answer twice is announced twice.
        announced.clear()
        for count in (1, 2):
            action(the(update, "push button", "Überprüfen"), "Press")()
            check(wait_for(lambda: announced.count("keine Verbindung") == count, 20),
                  f"the answer announced {count} times: {announced}")
        action(the(update, "push button", "Schließen"), "Press")()
        check(wait_for(lambda: not showing(update), 10), "the update window closes")
    # While the settings or the update window is open, the modal window
    # keeps the main window from the bus as from the mouse: the main
    # window's menu items, check box, radio buttons, up-down buttons, edit,
    # field pictures and cells read as not enabled, and presses, a toggle, a
    # text and a field's menu change nothing: no new plan, also not for
    # "Neu > Wüstenplanet" then "Neu > Standardplanet". Once it closes, the
    # main window takes them again.
    acted_on = {"menu item", "check box", "radio button", "push button", "text", "image", "table cell", "frame"}
    def taking(node):
        return [f"{n.getRoleName()} '{n.name}'" for n in walk(node) if n.getRoleName() in acted_on
                and (n.getState().contains(pyatspi.STATE_ENABLED) or n.getState().contains(pyatspi.STATE_SENSITIVE))]
    surface_box = the(main, "panel", "Oberfläche")
    def plan_shown():
        return [p.name for p in field_pictures(surface_box)] if surface_box else []
    for item, title, close in (("Einstellungen", "Einstellungen...", "Schließen"),
                               ("Auf Updates überprüfen", "Updateüberprüfung", "Schließen")):
        limit_text, plan, switched = text_of(limit), plan_shown(), limit_box.getState().contains(pyatspi.STATE_CHECKED)
        choose(main, "Einstellungen", item)
        side = window(app, title)
        if not check(side is not None, f"'{title}' by its title"):
            continue
        check(wait_for(lambda: not taking(main), 10),
              f"while '{title}' is open, every item, control, picture and cell of the main window reads as "
              f"not enabled: {taking(main)[:8]}")
        set_text(limit, "77")
        picture = next(iter(field_pictures(surface_box)), None) if surface_box else None
        for node, name in ((limit_box, "Toggle"), (the(main, "radio button", "Gebäude"), "Press"),
                           (picture, "showMenu"), (picture, "Press")):
            if node is None:
                continue
            offered_actions = node.queryAction()
            names = [offered_actions.getName(i).lower() for i in range(offered_actions.nActions)]
            check(name.lower() not in names, f"{node.getRoleName()} '{node.name}' offers no {name} behind '{title}'")
            if name.lower() in names:
                popup = opened_popup(lambda: offered_actions.doAction(names.index(name.lower())))
                check(popup is None, f"no popup menu opens behind '{title}'")
                if popup is not None:
                    press_key(0xff1b)  # Escape
        for planet in ("Wüstenplanet", "Standardplanet"):
            action(menu_item(main, planet), "Press")()
        check(planner.poll() is None, f"the planner still runs after the presses behind '{title}'")
        check(text_of(limit) == limit_text, f"the limit keeps '{limit_text}' behind '{title}': {text_of(limit)!r}")
        check(limit_box.getState().contains(pyatspi.STATE_CHECKED) == switched, f"the limit switch kept behind '{title}'")
        check(not the(main, "radio button", "Gebäude").getState().contains(pyatspi.STATE_CHECKED),
              f"'Gebäude' not chosen behind '{title}'")
        check(plan_shown() == plan, f"no new plan behind '{title}'")
        check(showing(side), f"'{title}' still open")
        action(the(side, "push button", close), "Press")()
        check(wait_for(lambda: not showing(side), 10), f"'{title}' closes")
        check(wait_for(lambda: the(main, "check box", "Bevölkerungsgrenze:").getState().contains(pyatspi.STATE_SENSITIVE), 10),
              f"the main window's controls enabled again once '{title}' is closed")
        wait_for(lambda: all(n.getState().contains(pyatspi.STATE_SENSITIVE)
                             for n in walk(main) if n.getRoleName() == "menu item" and n.name == "Wüstenplanet"), 10)
    set_text(limit, limit_text)

    # While the about window is open, the main window is disabled as a
    # click finds it: its nodes read as such, and text set into it and a
    # menu item pressed change nothing. The about window's texts are
    # read-only: what would edit them changes nothing. Opening and closing
    # the about window tells only of nodes in the tree.
    limit_text = text_of(limit)
    told.clear()
    action(the(main, "menu item", "About..."), "Press")()
    about = window(app, "About...")
    if check(about is not None, "the about window by its title"):
        check(about.getRoleName() == "dialog", "the about window is a dialog")
        check(not about.getState().contains(pyatspi.STATE_MODAL), "the about window is modeless")
        for text in ("Sponsoren:", "Versionshinweise:", "0.6.5"):
            the(about, "label", text)
        check(wait_for(lambda: not main.getState().contains(pyatspi.STATE_SENSITIVE), 10),
              "the main window disabled")
        taking = [f"{n.getRoleName()} '{n.name}'" for n in walk(main) if showing(n)
                  and (n.getState().contains(pyatspi.STATE_ENABLED) or n.getState().contains(pyatspi.STATE_SENSITIVE))]
        check(not taking, f"every node of the disabled main window reads as not enabled: {taking[:8]}")
        set_text(limit, "77")
        check(text_of(limit) == limit_text, f"the population limit keeps '{limit_text}': {text_of(limit)!r}")
        action(menu_item(main, "Alphabetische Sortierung"), "Press")()
        check(not sorting_on(main), "a menu item pressed in the disabled main window does nothing")
        for caption in ("Sponsoren:", "Versionshinweise:", "Mitwirkende"):
            node = the(about, "text", caption)
            if node is None:
                continue
            before = text_of(node)
            edit_text(node)
            check(text_of(node) == before, f"'{caption}' keeps its text: {text_of(node)[:40]!r}")
        action(the(about, "push button", "Zurück"), "Press")()
        check(wait_for(lambda: not showing(about), 10), "the about window closes")
        # The last notice: the main window is the active one again.
        check(wait_for(lambda: main.getState().contains(pyatspi.STATE_ACTIVE), 10), "the main window active again")
        take_events()
        outside = [source for source in told if outside_tree(source)]
        check(told and not outside, f"{len(told)} notices, {len(outside)} of nodes outside the tree: "
                                    f"{[(n.getRoleName(), n.name, n.parent.getRoleName()) for n in outside[:8]]}")
        set_text(limit, "77")
        check(text_of(limit) == "77", "the main window takes text again once the about window is closed")

    # The sorting switch, switched on through its action, reads as checked.
    press_menu_item(main, "Alphabetische Sortierung")
    check(wait_for(lambda: sorting_on(main), 10), "the sorting switch reads as checked once on")


def x_selection(which):
    """What another program pastes from the X selection `which` ("primary"
    or "clipboard"); empty where it has none."""
    try:
        pasted = subprocess.run(["xclip", "-o", "-selection", which], capture_output=True, timeout=10)
    except subprocess.TimeoutExpired:
        return ""
    return pasted.stdout.decode("utf-8", "replace") if pasted.returncode == 0 else ""


def pasted(which, holding):
    """What the X selection `which` holds once it holds the text `holding`
    (break characters aside), within a bound; else empty."""
    def held():
        text = x_selection(which)
        return text if holding in text.replace("\u200b", "") else None
    return wait_for(held, 10) or ""


CONTROL_MASK = 1 << 2


def press_copy():
    """Ctrl+C on the keyboard."""
    pyatspi.Registry.generateKeyboardEvent(CONTROL_MASK, None, pyatspi.KEY_LOCKMODIFIERS)
    press_key(ord("c"))
    pyatspi.Registry.generateKeyboardEvent(CONTROL_MASK, None, pyatspi.KEY_UNLOCKMODIFIERS)


def read_long_name_box(exe, who, work):
    """A box naming a file too long to break reads the name as it is, and
    gives it as it is to the clipboard and the X selection: Ctrl+C copies
    the box's whole text while nothing is selected, and the text selected
    with the mouse, then copied too, holds no break characters."""
    name = "/tmp/" + "n" * 250 + ".tsrs"
    process = subprocess.Popen([exe, name], cwd=work)
    try:
        app = application(process)
        if not check(app is not None, f"the {who} with a long name on the bus"):
            return
        label = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "label" and "nnnnn" in n.name),
                                      None))
        if not check(label is not None, f"the {who}'s box's text"):
            return
        given = label.name
        check(name in given and "\u200b" not in given,
              f"the {who}'s box reads the name without break characters: {given[:80]!r}")
        box = label
        while box is not None and box.getRoleName() not in ("dialog", "alert"):
            box = box.parent
        if not check(box is not None and wait_for(lambda: box.getState().contains(pyatspi.STATE_ACTIVE), 10),
                     f"the {who}'s box active"):
            return
        press_copy()
        copied = pasted("clipboard", name)
        check(copied == given, f"Ctrl+C in the {who}'s box copies its text as given: {copied[:80]!r}")
        x, y, w, h = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + 1, y + 1, "b1p")
        pyatspi.Registry.generateMouseEvent(x + w - 2, y + h - 2, "abs")
        pyatspi.Registry.generateMouseEvent(x + w - 2, y + h - 2, "b1r")
        selected = pasted("primary", "n" * 100)
        check(selected and "\u200b" not in selected,
              f"the text selected in the {who}'s box holds no break characters: {selected[:80]!r}")
        press_copy()
        check(wait_for(lambda: x_selection("clipboard") == selected, 10),
              f"Ctrl+C copies the text selected in the {who}'s box as selected: {x_selection('clipboard')[:80]!r}")
    finally:
        process.kill()
        process.wait()


def read_designer(designer):
    main = main_window(designer, "designer", "[QUAV] - Brenmoor")[1]
    if main is None:
        return
    press_menu_item(main, "Standardplanet")
    box = the(main, "panel", "Oberfläche")
    if box is not None and check(wait_for(lambda: box.childCount > 0), "a plan after 'Standardplanet'"):
        check(wait_for(lambda: all_fields_shown(box), 10), "every field of the plan shown")
        pictures = field_pictures(box)
        if pictures:
            action(pictures[0], "Press")  # the field swap's pick is offered


def main():
    if not shutil.which("xclip"):
        print("xclip is missing: scripts/install-deps.sh installs it", file=sys.stderr)
        return 1
    planner_exe, designer_exe, colony = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as work:
        processes = []
        try:
            planner = subprocess.Popen([planner_exe, colony], cwd=work)
            processes.append(planner)
            read_planner(planner, work)
            designer = subprocess.Popen([designer_exe], cwd=work)
            processes.append(designer)
            read_designer(designer)
            for exe, who in ((planner_exe, "planner"), (designer_exe, "designer")):
                read_long_name_box(exe, who, work)
        finally:
            for process in processes:
                process.kill()
                process.wait()
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
