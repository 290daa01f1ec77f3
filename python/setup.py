"""Installs the kelmor package into the running Python, without anything from PyPI:

    /usr/bin/python3 -m venv --system-site-packages ENV      # numpy and pandas from Debian
    ENV/bin/pip install --no-build-isolation ./python

builds the module with CMake from the repository around this directory (Debian's build
dependencies, scripts/setup.sh), or, with KELMOR_BUILD_DIR=build, takes the package an
existing build made (build/python/kelmor: the module, its import modules, __init__.py).
A relative KELMOR_BUILD_DIR is taken in the repository: pip runs this file in a directory
of its own choosing.
"""

import os
import re
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def version():
    try:
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as cmake:
            return re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", cmake.read()).group(1)
    except (OSError, AttributeError):
        return "0"


class BuildWithCMake(build_py):
    """Puts build/python/kelmor into the wheel, building it first unless given."""

    def run(self):
        build = os.environ.get("KELMOR_BUILD_DIR")
        if build:
            build = os.path.join(SOURCE, build)
        else:
            build = os.path.join(os.path.abspath(self.get_finalized_command("build").build_temp), "cmake")
            subprocess.check_call(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release"])
            subprocess.check_call(["cmake", "--build", build, "--target", "kelmor_python",
                                   "--parallel", str(os.cpu_count() or 1)])
        package = os.path.join(build, "python", "kelmor")
        if not os.path.isfile(os.path.join(package, "__init__.py")):
            raise SystemExit("no kelmor package in {}: build the target kelmor_python there".format(build))
        shutil.copytree(package, os.path.join(self.build_lib, "kelmor"), dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("__pycache__"))


class CompiledDistribution(Distribution):
    """The package holds compiled modules: its wheel is for this platform."""

    def has_ext_modules(self):
        return True


setup(
    name="kelmor",
    version=version(),
    description="Structure-activity relationships of protein and peptide families",
    python_requires=">=3.9",
    distclass=CompiledDistribution,
    cmdclass={"build_py": BuildWithCMake},
    zip_safe=False,
)
