"""An 80 by 25 screen that plays what a program wrote to a terminal: the
escape sequences that the Linux build and wine's console send (cursor
positions, erasing, SGR colours, cursor visibility), each cell holding its
character and its PC colours, so that two screens can be compared cell by
cell."""

ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


class Screen:
    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.foreground, self.background = 7, 0
        self.bold = False
        self.row = self.column = 0
        self.cells = [[(' ', 7, 0)] * columns for _ in range(rows)]
        self.unknown = set()

    def blank(self):
        return (' ', self.foreground, self.background)

    def scroll(self):
        self.cells.pop(0)
        self.cells.append([self.blank()] * self.columns)

    def put(self, character):
        if self.column >= self.columns:
            self.column = 0
            self.line_feed()
        self.cells[self.row][self.column] = (character, self.foreground, self.background)
        self.column += 1

    def line_feed(self):
        if self.row == self.rows - 1:
            self.scroll()
        else:
            self.row += 1

    def sgr(self, numbers):
        if not numbers:
            numbers = [0]
        i = 0
        while i < len(numbers):
            n = numbers[i]
            if n == 0:
                self.foreground, self.background, self.bold = 7, 0, False
            elif n == 1:
                self.foreground |= 8
                self.bold = True
            elif n == 22:
                self.foreground &= 7
                self.bold = False
            elif 30 <= n <= 37:
                self.foreground = (8 if self.bold else 0) | ANSI_TO_PC[n - 30]
            elif 40 <= n <= 47:
                self.background = ANSI_TO_PC[n - 40]
            elif 90 <= n <= 97:
                self.foreground = 8 | ANSI_TO_PC[n - 90]
            elif 100 <= n <= 107:
                self.background = 8 | ANSI_TO_PC[n - 100]
            elif n == 39:
                self.foreground = 15 if self.bold else 7
            elif n == 49:
                self.background = 0
            elif n in (38, 48) and i + 2 < len(numbers) and numbers[i + 1] == 5:
                colour = numbers[i + 2]
                value = (8 if colour >= 8 else 0) | ANSI_TO_PC[colour & 7] if colour < 16 else 7
                if n == 38:
                    self.foreground = value
                else:
                    self.background = value
                i += 2
            elif n == 7:
                self.foreground, self.background = self.background, self.foreground
            else:
                self.unknown.add('m%d' % n)
            i += 1

    def csi(self, private, numbers, final):
        first = numbers[0] if numbers else 0
        if final == 'm':
            self.sgr(numbers)
        elif final in 'Hf':
            self.row = min(max((numbers[0] if numbers and numbers[0] else 1) - 1, 0), self.rows - 1)
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.column = min(max(column - 1, 0), self.columns - 1)
        elif final == 'K':
            start, end = {0: (self.column, self.columns), 1: (0, self.column + 1), 2: (0, self.columns)}[first]
            for c in range(start, end):
                self.cells[self.row][c] = self.blank()
        elif final == 'J':
            if first == 2 or first == 3:
                self.cells = [[self.blank()] * self.columns for _ in range(self.rows)]
            elif first == 0:
                self.csi('', [0], 'K')
                for r in range(self.row + 1, self.rows):
                    self.cells[r] = [self.blank()] * self.columns
        elif final == 'A':
            self.row = max(self.row - max(first, 1), 0)
        elif final == 'B':
            self.row = min(self.row + max(first, 1), self.rows - 1)
        elif final == 'C':
            self.column = min(self.column + max(first, 1), self.columns - 1)
        elif final == 'D':
            self.column = max(self.column - max(first, 1), 0)
        elif final == 'G':
            self.column = min(max(first, 1) - 1, self.columns - 1)
        elif final == 'd':
            self.row = min(max(first, 1) - 1, self.rows - 1)
        elif final == 'X':
            for c in range(self.column, min(self.column + max(first, 1), self.columns)):
                self.cells[self.row][c] = self.blank()
        elif private == '?' or final in 'hlrtn':
            pass  # modes, cursor visibility, scrolling region of the whole screen, reports
        else:
            self.unknown.add(private + final)

    def play(self, data):
        text = data.decode('utf-8', 'replace')
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == '\x1b':
                if i + 1 < len(text) and text[i + 1] == '[':
                    j = i + 2
                    private = ''
                    if j < len(text) and text[j] in '?>=':
                        private = text[j]
                        j += 1
                    params = ''
                    while j < len(text) and (text[j].isdigit() or text[j] == ';'):
                        params += text[j]
                        j += 1
                    if j < len(text):
                        numbers = [int(p) if p else 0 for p in params.split(';')] if params else []
                        self.csi(private, numbers, text[j])
                    i = j + 1
                    continue
                if i + 1 < len(text) and text[i + 1] == ']':
                    end = text.find('\x07', i)
                    i = end + 1 if end >= 0 else len(text)
                    continue
                i += 2
                continue
            if ch == '\r':
                self.column = 0
            elif ch == '\n':
                self.line_feed()
            elif ch == '\b':
                self.column = max(self.column - 1, 0)
            elif ch >= ' ':
                self.put(ch)
            i += 1

    def text(self):
        return '\n'.join(''.join(cell[0] for cell in row).rstrip() for row in self.cells)
