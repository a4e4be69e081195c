#!/usr/bin/env python3
"""The Windows build under wine, against the Linux build.

  run_windows_tests.py SOURCE qvel.exe qvelcust.exe qvel qvelcust

1. Every case of cases.txt runs as qvel.exe under wine and as the Linux
   qvel over the same fixture folder (both reach it through Z:, the host
   root); the outputs must be equal apart from CR LF, screen text in CP437
   (/N) where Linux writes UTF-8, the time of the run,
   the drive summary and the 8.3 names that wine makes up (its own hashed
   form, LONG~5R1.TXT, where the Linux view counts ANNUAL~1.DOC).
2. /B over names with blanks, %, &, ^, !, parentheses, device names and
   long names: the batch file is run by wine's cmd /c and every copy must
   be its own original, with nothing else copied.
3. The screen form and the paging prompt on an 80 by 25 pseudo-terminal,
   cell by cell (character and colours) against the Linux build's screen.
   Ctrl+C at the prompt leaves the earlier batch file and no temporary.
4. qvelcust.exe customizes a copy of qvel.exe by keys typed on the
   pseudo-terminal; the copy lists with " (Custom)", and a running
   qvel.exe is refused.

Exit 0 when every check passes, 1 otherwise.
"""

import atexit
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_run  # noqa: E402
import vt_screen  # noqa: E402

source, qvel_exe, qvelcust_exe, linux_qvel, linux_qvelcust = [os.path.abspath(a) for a in sys.argv[1:6]]
here = os.path.join(source, 'tests', 'windows')
# Short, so that a batch template of 40 characters can name a folder in it.
work = tempfile.mkdtemp(prefix='qw.', dir='/tmp')
failures = []
# QVEL_WINDOWS_PARTS=golden,batch,screen,customizer runs a part alone.
parts = os.environ.get('QVEL_WINDOWS_PARTS', 'golden,batch,screen,customizer').split(',')

FIXED_TIME = 1588748890  # 2020-05-06 07:08:10 UTC

env = dict(os.environ)
for name in ('QVELCMD', 'QVELBATCH', 'QVELDRIVES', 'NO_COLOR', 'DISPLAY', 'WAYLAND_DISPLAY'):
    env.pop(name, None)
env.update({'WINEPREFIX': os.path.join(work, 'prefix'), 'WINEDEBUG': '-all', 'TZ': 'UTC',
            'WINEDLLOVERRIDES': 'mscoree,mshtml=', 'TERM': 'xterm'})
wine = shutil.which('wine') or shutil.which('wine64')


def fail(what, detail=''):
    failures.append(what)
    print('FAIL ' + what)
    if detail:
        print(detail.rstrip())


def ok(what):
    print('ok   ' + what)


def dos_path(path):
    return 'Z:' + path.replace('/', '\\')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def fix_times(top):
    for root, dirs, files in os.walk(top):
        for name in files + dirs:
            os.utime(os.path.join(root, name), (FIXED_TIME, FIXED_TIME), follow_symlinks=False)
    os.utime(top, (FIXED_TIME, FIXED_TIME))


def run(argv, cwd, stdin=subprocess.DEVNULL):
    """Runs without a terminal (a new session): the plain form."""
    result = subprocess.run(argv, cwd=cwd, env=env, stdin=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def wine_run(argv, cwd):
    status, out, err = run([wine] + argv, cwd)
    # A wine client that lost its server ("wine client error: ... recvmsg:
    # Connection reset by peer") never ran the program; it is run once more.
    if b'wine client error' in err:
        status, out, err = run([wine] + argv, cwd)
    # wine's own notes (no volume label on Z:, a missing 32-bit part) are
    # no output of the program's.
    err = b''.join(line for line in err.splitlines(True) if not line.startswith(b'wine:')
                   and b'wine32' not in line and b'multiarch' not in line and b'dpkg --add' not in line
                   and b'apt-get install' not in line and b'as root, please' not in line)
    return status, out, err


def finish():
    """Ends the wine server, shows the comparison table and the batch runs,
    and removes the work folder unless a check failed."""
    subprocess.run(['wineserver', '-k'], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    for name in ('table.txt', 'batch-copy.txt', 'batch-devices.txt'):
        path = os.path.join(work, name)
        if os.path.exists(path):
            print('---- %s ----' % name)
            with open(path, encoding='utf-8', errors='replace') as f:
                print(f.read().rstrip())
    if failures:
        print('%d checks failed (work folder kept: %s)' % (len(failures), work))
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)
    print('all checks passed')
    sys.exit(0)


# ---------------------------------------------------------------- fixtures

fixture = os.path.join(work, 'fx')
tree = os.path.join(fixture, 'TREE')
for relative, size in [('README.TXT', 10), ('notes.txt', 21), ('alpha.doc', 333), ('big.dat', 5000),
                       ('Annual Report 1997.doc', 1234), ('.zz', 7), ('ro.txt', 3), ('caf\u00e9.txt', 4),
                       ('SUB1/a.txt', 1), ('SUB1/b.txt', 2), ('SUB2/x1.bin', 1), ('SUB2/x22.bin', 22),
                       ('SUB2/x333.bin', 333), ('Long Folder Name/inside.txt', 5)]:
    write(os.path.join(tree, relative), bytes((i * 7 + len(relative)) % 251 for i in range(size)))
os.chmod(os.path.join(tree, 'ro.txt'), 0o444)
fix_times(fixture)

# One wine server for every run, kept until the end and started before the
# first: a server that leaves after an idle spell (its default, or -p30)
# can be leaving just as the next run connects, which then dies with
# "recvmsg: Connection reset by peer"; a persistent server asked for once
# the first run's server exists would leave that one with its timeout.
os.makedirs(env['WINEPREFIX'], exist_ok=True)  # the server lives by its prefix
subprocess.run(['wineserver', '-p'], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
atexit.register(subprocess.run, ['wineserver', '-k'], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print('preparing the wine prefix (the first run creates it)')
subprocess.run([wine, 'cmd', '/c', 'exit'], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, timeout=300)

# ---------------------------------------------------------------- 1. golden cases

TIME_LINE = re.compile(rb'^\*\*\* Output generated on .*$', re.M)
STAMP = re.compile(rb'\d\d/\d\d/\d\d +\d\d:\d\d:\d\d')
# An 8.3 name with a tail: wine's hashed one (LONG~5R1.TXT) or the Linux
# view's (ANNUAL~1.DOC). It and the blanks after it in its field become one
# mark of the same width, so that columns still line up.
MADE_UP = re.compile(rb'[A-Z0-9_$%\'@`!(){}#&^\x80-\xff-]+~[A-Z0-9_$%\'@`!(){}#&^\x80-\xff~-]*'
                     rb'(\.[A-Z0-9_$%\'@`!(){}#&^\x80-\xff~-]{1,3})? *')


# wine makes up a short name for a name with a letter above 127 too
# (CAF_~CRT.TXT for café.txt), where the Linux view keeps CAFÉ.TXT: an
# fixture's café.txt has its 8.3 name set aside as well.
# The plain form writes the É as '.': CAF. there.
HIGH_CAPITAL = re.compile(rb'CAF[.\x90] *')


def normalise(data, leave=None):
    """The output with what wine makes up set aside (all but the step named
    by `leave`)."""
    steps = [('CR LF', lambda d: d.replace(b'\r\n', b'\n')),
             ('the time of the run', lambda d: STAMP.sub(b'(stamp)', TIME_LINE.sub(b'*** (time) ***', d))),
             ('the drive summary',
              lambda d: b'\n'.join(line for line in d.split(b'\n') if b' free out of ' not in line)),
             ("wine's 8.3 names", lambda d: HIGH_CAPITAL.sub(lambda m: b'~' * len(m.group(0)),
                                                              MADE_UP.sub(lambda m: b'~' * len(m.group(0)), d)))]
    for what, step in steps:
        if what != leave:
            data = step(data)
    return data


def set_aside(linux_out, win_out):
    """What had to be set aside for the two outputs to be equal."""
    return [what for what in ('CR LF', 'the time of the run', 'the drive summary', "wine's 8.3 names")
            if normalise(linux_out, what) != normalise(win_out, what)]


def read_cases():
    cases = []
    with open(os.path.join(here, 'cases.txt')) as f:
        for line in f:
            if not line.strip() or line.startswith('#'):
                continue
            name, status, rest = line.split(None, 2)
            args = re.findall(r'"[^"]*"|\S+', rest)
            args = [a.strip('"').replace('@', dos_path(fixture)[2:]) for a in args]
            cases.append((name, int(status), args))
    return cases


table = []
for name, status, args in (read_cases() if 'golden' in parts else []):
    linux_status, linux_out, _ = run([linux_qvel] + args, fixture)
    win_status, win_out, win_err = wine_run([qvel_exe] + args, fixture)
    if linux_status != status or win_status != status:
        fail('%s: status %d under wine, %d on Linux, %d expected' % (name, win_status, linux_status, status),
             win_err.decode('latin-1'))
        table.append((name, ' '.join(args), 'status differs'))
        continue
    # Screen text on standard output (/N) is CP437 on Windows, the console's
    # own code as under DOS, where Linux writes UTF-8.
    converted = win_out.decode('cp437').encode('utf-8')
    win_out, recoded = converted, converted != win_out
    a, b = normalise(linux_out), normalise(win_out)
    if a != b:
        import difflib
        diff = '\n'.join(difflib.unified_diff(a.decode('cp437').split('\n'), b.decode('cp437').split('\n'),
                                              'linux', 'wine', lineterm='', n=1))
        fail('%s: qvel.exe differs from qvel' % name, diff[:3000])
        table.append((name, ' '.join(args), 'DIFFERS'))
    else:
        ok('%s (%d lines, status %d)' % (name, a.count(b'\n'), status))
        aside = [what for what in set_aside(linux_out, win_out) if what != 'CR LF']
        if recoded:
            aside.insert(0, 'CP437 for UTF-8')
        table.append((name, ' '.join(args), 'identical' + (' but ' + ', '.join(aside) if aside else '')))

with open(os.path.join(work, 'table.txt'), 'w') as f:
    for row in table:
        f.write('%-9s %-34s %s\n' % row)

# ---------------------------------------------------------------- 2. the batch file under cmd

names_dir = os.path.join(work, 'n')
out_dir = os.path.join(work, 'o')
devices_out = os.path.join(work, 'd')
BATCH_NAMES = ['plain.txt', 'with blank.txt', '100%.txt', '50%~dp0.txt', 'a&b.txt', 'x^y.txt', 'a(1).txt',
               'semi;colon.txt', 'com,ma.txt', 'eq=ual.txt', 'plus+one.txt', 'A Rather Long File Name.text',
               'nul.txt', 'con', 'aux.c', 'com1.txt', 'lpt9.log', 'bang!.txt', '%PATH%.txt', 'caf\u00e9.txt',
               'snow\u2603man.txt', '.dotted', 'UPPER.TXT', 'tab\there.txt', 'pipe|bar.txt', 'lt<gt>.txt']
# The names wine can hold on this folder: | < > and the tab map to
# characters of its own that cmd cannot type; they are left out where the
# host refuses them.
made = []
for index, name in enumerate(BATCH_NAMES):
    if '|' in name or '<' in name or '\t' in name:
        continue
    write(os.path.join(names_dir, name), ('%d %s\r\n' % (index, name)).encode('utf-8'))
    made.append(name)
os.makedirs(out_dir)
os.makedirs(devices_out)
fix_times(names_dir)


def run_batch(template, out_folder, label):
    """Writes the batch file for the names and runs it by cmd /c."""
    for f in os.listdir(out_folder):
        os.remove(os.path.join(out_folder, f))
    batch = os.path.join(work, 'q.bat')
    if os.path.exists(batch):
        os.remove(batch)
    env['QVELBATCH'] = dos_path(batch)
    status, _, err = wine_run([qvel_exe, dos_path(names_dir), '/B' + template, '/R'], work)
    del env['QVELBATCH']
    if status != 0 or not os.path.exists(batch):
        fail('batch %s: qvel.exe ended with %d and wrote no batch file' % (label, status), err.decode('latin-1'))
        return None, None
    with open(batch, 'rb') as f:
        text = f.read()
    cmd_status, cmd_out, cmd_err = wine_run(['cmd', '/c', dos_path(batch)], work)
    return text, (cmd_out + cmd_err).decode('cp437', 'replace')


def compare_copies(out_folder, expected, label):
    copied = sorted(os.listdir(out_folder))
    problems = []
    for name in expected:
        copy = os.path.join(out_folder, name)
        if not os.path.exists(copy):
            problems.append('not copied: %r' % name)
        elif not filecmp.cmp(copy, os.path.join(names_dir, name), shallow=False):
            problems.append('copied wrongly: %r' % name)
    for name in copied:
        if name not in expected:
            problems.append('copied though it should not be: %r' % name)
    if problems:
        fail('batch %s: the copies differ from the originals' % label, '\n'.join(problems))
    else:
        ok('batch %s: %d files copied, each from its own original' % (label, len(expected)))


def is_device(name):
    base = name.split('.')[0].upper()
    return base in ('CON', 'PRN', 'AUX', 'NUL', 'CLOCK$', 'CONFIG$') or re.fullmatch(r'(COM|LPT)[1-9]', base)


# A '!' is a variable's mark to cmd under delayed expansion, and no
# spelling of it is safe both with and without: its line is a remark.
active = [n for n in made if '!' not in n]
# COPY ^ OUT: a device-named file reaches its copy under its own name in
# OUT, which cmd takes for the device again: it is not among the copies.
text, transcript = run_batch('COPY ^ ' + dos_path(out_dir), out_dir, 'COPY ^ OUT') if 'batch' in parts else (None, None)
if text is not None:
    compare_copies(out_dir, [n for n in active if not is_device(n)], 'COPY ^ OUT')
    lines = text.decode('cp437').split('\r\n')
    remarks = [line for line in lines if line.startswith('REM ') and 'bang' in line]
    if len(remarks) != 1:
        fail('batch: the line for bang!.txt is not a remark', '\n'.join(lines))
    with open(os.path.join(work, 'batch-copy.txt'), 'w') as f:
        f.write(text.decode('cp437') + '\n---- cmd /c ----\n' + transcript)
# The copies named through \\?\ too: every file, device names included.
target = '\\\\?\\' + dos_path(devices_out) + '\\'
text, transcript = run_batch('COPY /B ^ ' + target, devices_out, 'COPY /B ^ \\\\?\\OUT') if 'batch' in parts else (None, None)
if text is not None:
    compare_copies(devices_out, active, 'COPY /B ^ \\\\?\\OUT')
    with open(os.path.join(work, 'batch-devices.txt'), 'w') as f:
        f.write(text.decode('cp437') + '\n---- cmd /c ----\n' + transcript)

# ---------------------------------------------------------------- 3. the screen

big = os.path.join(fixture, 'BIG')
for i in range(60):
    write(os.path.join(big, 'file%02d.txt' % i), b'x' * (i + 1))
fix_times(big)
SCREEN_STAMP = re.compile(r'\d\d/\d\d/\d\d +\d\d:\d\d:\d\d')


def masked(screen):
    """The screen's rows as text and colours, the time of the run and the
    drive summary's figures set aside."""
    rows = []
    for row in screen.cells:
        text = ''.join(c[0] for c in row)
        colours = [(c[1], c[2]) for c in row]
        for m in SCREEN_STAMP.finditer(text):
            for i in range(m.start(), m.end()):
                colours[i] = None
            text = text[:m.start()] + '#' * (m.end() - m.start()) + text[m.end():]
        if ' free out of ' in text:
            text, colours = '(drive summary)', []
        rows.append((text, colours))
    return rows


# wine's own notes go to standard error, which is the terminal: away with
# them, so that the screen holds only what the program drew.
QUIET_WINE = ['sh', '-c', 'exec "$0" "$@" 2>/dev/null', wine]


def screen_of(argv, keys, wait_for, cwd):
    session = pty_run.Session(argv, env, cwd)
    session.wait_for(wait_for)
    for key in keys:
        session.send(key)
        time.sleep(0.3)
    session.finish()
    screen = vt_screen.Screen()
    screen.play(session.output)
    return screen, session


def compare_screens(label, linux, windows):
    a, b = masked(linux), masked(windows)
    differing = [r for r in range(25) if a[r] != b[r]]
    if differing:
        def first_cell(r):
            for c in range(80):
                if linux.cells[r][c] != windows.cells[r][c]:
                    return 'column %d: %r against %r' % (c + 1, linux.cells[r][c], windows.cells[r][c])
            return ''
        detail = '\n'.join('row %2d linux: %s\nrow %2d wine:  %s\n       %s' %
                           (r + 1, a[r][0], r + 1, b[r][0], first_cell(r)) for r in differing[:8])
        fail('screen %s: %d rows differ' % (label, len(differing)), detail)
    else:
        ok('screen %s: all 25 rows equal, character and colour' % label)


# One listing that fits the screen, then a listing that pauses: the
# screen at the prompt, and after the listing broke off with Q.
for label, args, keys, wait in [('listing', ['TREE'], [], b'free out of'),
                                ('paging prompt', ['BIG', '/1'], [], b'[Q] quits'),
                                ('after Q at the prompt', ['BIG', '/1'], [b'q'], b'[Q] quits')] if 'screen' in parts else []:
    linux, _ = screen_of([linux_qvel] + args, keys, wait, fixture)
    windows, session = screen_of(QUIET_WINE + [qvel_exe] + args, keys, wait, fixture)
    if windows.unknown:
        print('note: sequences of wine\'s console not played: %s' % sorted(windows.unknown))
    compare_screens(label, linux, windows)

# Ctrl+C at the first pause of a listing on the screen that writes a batch
# file: the run ends as Windows ends a program on Ctrl+C, the earlier batch
# file stays as it was and no temporary file is left beside it.
if 'screen' in parts:
    broken = os.path.join(work, 'brk')
    write(os.path.join(broken, 'q.bat'), b'earlier\r\n')
    env['QVELBATCH'] = dos_path(os.path.join(broken, 'q.bat'))
    session = pty_run.Session(QUIET_WINE + [qvel_exe, dos_path(big), '/1', '/BDEL'], env, fixture)
    del env['QVELBATCH']
    paused = session.wait_for(b'[Q] quits')
    session.send(b'\x03')
    session.finish()
    with open(os.path.join(broken, 'q.bat'), 'rb') as f:
        kept = f.read()
    if not paused or session.status == 0 or os.listdir(broken) != ['q.bat'] or kept != b'earlier\r\n':
        fail('Ctrl+C: status %r, the batch folder holds %s' % (session.status, os.listdir(broken)))
    else:
        ok('Ctrl+C at the prompt: status %r, the earlier batch file kept, no temporary file left' % session.status)

# ---------------------------------------------------------------- 4. the customizer

if 'customizer' not in parts:
    finish()

cust = os.path.join(work, 'c')
os.makedirs(cust)
shutil.copy(qvel_exe, os.path.join(cust, 'd.exe'))
linux_cust = os.path.join(work, 'lc')
os.makedirs(linux_cust)
shutil.copy(linux_qvel, os.path.join(linux_cust, 'd'))
# The main menu, drawn by both.
linux, _ = screen_of([linux_qvelcust, 'd'], [], b'Quivel Pro without saving', linux_cust)
windows, _ = screen_of(QUIET_WINE + [qvelcust_exe, 'd.exe'], [], b'Quivel Pro without saving', cust)
compare_screens('customizer main menu', linux, windows)
# The display options, the directory colour one step back, back to the
# main menu, save and exit: as the DOS build's test types them.
windows, session = screen_of(QUIET_WINE + [qvelcust_exe, 'd.exe'], [b'2', b'A', b'M', b'X'], b'Quivel Pro without saving',
                             cust)
status, out, err = wine_run([os.path.join(cust, 'd.exe'), dos_path(tree), '/R'], cust)
backup = os.path.join(cust, 'qvelbu.exe')
if session.status != 0:
    fail('customizer: qvelcust.exe ended with %r' % session.status, windows.text())
elif b' (Custom)' not in out:
    fail('customizer: the copy does not list with " (Custom)"', out.decode('cp437'))
elif not os.path.exists(backup) or not filecmp.cmp(backup, qvel_exe, shallow=False):
    fail('customizer: the backup qvelbu.exe is not the file as it was')
else:
    with open(qvel_exe, 'rb') as f:
        original = f.read()
    with open(os.path.join(cust, 'd.exe'), 'rb') as f:
        changed = f.read()
    spots = [i for i in range(len(original)) if original[i] != changed[i]]
    if len(original) != len(changed) or not spots or spots[-1] - spots[0] > 425:
        fail('customizer: the copy differs from qvel.exe outside one settings block')
    else:
        ok('customizer: the copy was customized by keys (%d bytes changed within %d) and lists with " (Custom)"'
           % (len(spots), spots[-1] - spots[0] + 1))
# A qvel.exe that is running (paused at its prompt) is refused: the system
# answers its open for writing with a sharing violation.
running = os.path.join(cust, 'run.exe')
shutil.copy(qvel_exe, running)
session = pty_run.Session(QUIET_WINE + [running, dos_path(big), '/1'], env, cust)
if session.wait_for(b'[Q] quits'):
    status, out, err = wine_run([qvelcust_exe, 'run.exe'], cust)
    session.send(b'q')
    session.finish()
    if status == 0 or not filecmp.cmp(running, qvel_exe, shallow=False):
        fail('customizer: a running qvel.exe was not refused (status %d)' % status, (out + err).decode('cp437'))
    else:
        ok('customizer: a running qvel.exe is refused (status %d): %s' %
           (status, (out + err).decode('cp437').strip().splitlines()[0]))
else:
    session.finish()
    fail('customizer: the running qvel.exe never reached its prompt')

finish()
