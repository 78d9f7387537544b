"""The package's version is the project's, set once in the top-level CMakeLists.txt."""
import os
import re

from setuptools import setup


def project_version():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, os.pardir, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(kelvara VERSION ([0-9.]+)", f.read())
    if not match:
        raise RuntimeError("no project version in CMakeLists.txt")
    return match.group(1)


setup(version=project_version())
