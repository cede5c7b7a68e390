"""What the whole-program scripts share: the sample installation laid out
with the built tools, a scratch folder, and a tally of checks."""
import os
import shutil
import subprocess
import tempfile


def write_sample(build, folder):
    """The sample installation and the parameter files' defaults."""
    subprocess.run([os.path.join(build, "make_sample"), folder], check=True)
    for program in ("talnew", "talnew2"):
        subprocess.run([os.path.join(build, program)], cwd=folder, check=True)


class Checks:
    def __init__(self):
        self.failures = []

    def check(self, condition, what, quiet=False):
        if not condition or not quiet:
            print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            self.failures.append(what)

    def run_in_scratch(self, prefix, steps):
        """Runs steps(folder) in a fresh folder, removed afterwards; the exit status."""
        work = tempfile.mkdtemp(prefix=prefix)
        try:
            steps(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print(f"{len(self.failures)} failed")
        return 1 if self.failures else 0
