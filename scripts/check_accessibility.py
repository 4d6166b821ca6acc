#!/usr/bin/python3
"""Checks what a screen reader learns about the running jarheat window
through AT-SPI: the names of the two fields, the captions of the results,
the link's role and action, the chart's name and description, and each
result's colour band in words, before and after a calculation started
through the button's own action.

With --process it checks the window «Процесс и F0» (jarheat --process)
instead: the window's description carries the answer, every control that
takes the focus has a name, the inputs are named by their captions, and
the menu bar has its four menus.

Run by scripts/check-accessibility.sh, which starts the X server, the
accessibility bus and the program; it needs Debian's python3 (the one that
imports pyatspi). Exits 0 when everything holds, 1 with a list of what did
not, 2 when the window never showed up on the bus.
"""

import sys
import time

import pyatspi

APP_NAME = "jarheat"
TEMPERATURE = "Температура выдержки в автоклаве"
MINUTES = "Выдержка до отключения нагрева"
CHART = "График температуры внутри банки"
# Caption of each result: what the result value is labelled by.
CAPTIONS = [
    "Эффективность стерилизации:",
    "Время при Т>100°C в банке:",
    "Банка достигла температуры:",
    "Банка провела при Т выдержки:",
]
BANDS = ("красная зона", "оранжевая зона", "зелёная зона")

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def find_application(timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for k in range(desktop.childCount):
            app = desktop.getChildAtIndex(k)
            if app is not None and app.name == APP_NAME and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for k in range(node.childCount):
        child = node.getChildAtIndex(k)
        if child is not None:
            yield from walk(child)


def nodes(app):
    return list(walk(app))


def with_role(all_nodes, role):
    return [n for n in all_nodes if n.getRoleName() == role]


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for k in range(relation.getNTargets()):
                names.append(relation.getTarget(k).name)
    return names


def result_values(all_nodes):
    """The label each caption labels, by caption."""
    values = {}
    for node in with_role(all_nodes, "label"):
        for caption in labelled_by(node):
            if caption in CAPTIONS:
                values[caption] = node
    return values


def chart(all_nodes):
    # The group box carries the same caption; the chart is the one that is
    # not a group box (it has no children of its own on the bus).
    found = [n for n in all_nodes if n.name == CHART and n.getRoleName() != "panel"]
    return found[0] if found else None


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(k) for k in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for k in range(action.nActions):
        if action.getName(k) in ("Press", "press", "click"):
            return action.doAction(k)
    return False


PROCESS_TITLE = "Процесс и F0"
PROCESS_INPUTS = {
    "list": ["Банки в загрузке"],
    "spin button": ["Температура выдержки, °C", "Нагрев выключен на минуте", "Цель F, мин"],
}
MENUS = ["Файл", "Правка", "Вид", "Справка"]


def check_process(app):
    all_nodes = nodes(app)
    frames = [n for n in with_role(all_nodes, "frame") if n.name == PROCESS_TITLE]
    check(len(frames) == 1, "the window is named %r" % PROCESS_TITLE)
    if not frames:
        return 1
    description = frames[0].description
    check(description.startswith("F0 = 2") and "меньше цели 3" in description,
          "the window's description starts with the answer (%r)" % description)
    check("Выключить нагрев не раньше минуты 62" in description,
          "the window's description gives the minute that reaches the target (%r)" % description)
    for role, names in PROCESS_INPUTS.items():
        found = [n.name for n in with_role(all_nodes, role)]
        for name in names:
            check(name in found, "a %s is named %r (%r)" % (role, name, found))
    menus = []
    for bar in with_role(all_nodes, "menu bar"):
        menus += [bar.getChildAtIndex(k).name.replace("&", "") for k in range(bar.childCount)]
    for name in MENUS:
        check(name in menus, "the menu bar has the menu %r (%r)" % (name, menus))
    unnamed = []
    for node in all_nodes:
        states = node.getState()
        if (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)
                and node.name.strip() == "" and node.getRoleName() not in ("list item",)):
            unnamed.append(node.getRoleName())
    check(not unnamed, "every control that takes the focus has a name (unnamed: %r)" % unnamed)
    answers = [n for n in with_role(all_nodes, "label") if n.name.startswith("F0 = ")]
    check(len(answers) == 1 and "меньше цели" in answers[0].description,
          "the answer tells its verdict in words (%r)" % [a.description for a in answers])
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all accessibility checks of the process window passed")
    return 0


def main():
    app = find_application(timeout=20)
    if app is not None and "--process" in sys.argv[1:]:
        return check_process(app)
    if app is None:
        print("FAIL  the window did not appear on the accessibility bus")
        return 2
    all_nodes = nodes(app)

    combos = [n.name for n in with_role(all_nodes, "combo box")]
    check(TEMPERATURE in combos,
          "the temperature field is named by its caption (combo boxes: %r)" % combos)
    spins = [n.name for n in with_role(all_nodes, "spin button")]
    check(spins == [MINUTES], "the minutes field is named by its caption (spin buttons: %r)" % spins)

    values = result_values(all_nodes)
    for caption in CAPTIONS:
        check(caption in values, "a result value is labelled by %r" % caption)

    links = with_role(all_nodes, "link")
    check(len(links) == 1 and links[0].name.startswith("Тема на "),
          "the forum link has the link role (links: %r)" % [n.name for n in links])
    if links:
        names = action_names(links[0])
        check(len(names) > 0, "the link has an action (%r)" % names)

    graph = chart(all_nodes)
    check(graph is not None, "the chart is named %r" % CHART)
    if graph is not None:
        check(graph.description != "", "the chart has a description before any calculation")

    efficiency = values.get(CAPTIONS[0])
    buttons = [n for n in with_role(all_nodes, "push button") if n.name == "Рассчитать"]
    check(len(buttons) == 1, "the Calculate button is on the bus")
    if efficiency is None or not buttons or graph is None:
        return 1
    check(not any(band in efficiency.description for band in BANDS),
          "before a calculation no band is told (%r)" % efficiency.description)

    check(press(buttons[0]), "the Calculate button's action runs")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and efficiency.name == "0.0":
        time.sleep(0.1)
    check(efficiency.name != "0.0", "the calculation ran (efficiency %r)" % efficiency.name)
    check(any(efficiency.description.startswith(band) for band in BANDS),
          "the efficiency's band is told in words (%r)" % efficiency.description)
    values = result_values(nodes(app))
    description = graph.description
    for caption in CAPTIONS:
        shown = values[caption].name if caption in values else "?"
        check(caption + " " + shown in description,
              "the chart's description gives %r %r (%r)" % (caption, shown, description))
    check("F0 (" in description, "the chart's description gives the F-value")

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all accessibility checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
