"""Authenticode signatures of what we ship, made with a throwaway certificate:
osslsigncode verifies every signed file and refuses a copy with one byte
changed; a build without a certificate signs nothing; PKCS#12 with a
password file signs as PEM does; signing failures stop the build."""
import os
import shutil
import subprocess
import unittest

import installer_fixture as fx

SIGN = os.path.join(fx.INSTALLER, "sign.sh")


def one_byte_changed(path, out):
    """A copy of path with one byte of its code (the middle of the file) changed."""
    data = bytearray(open(path, "rb").read())
    data[len(data) // 2] ^= 0x01
    with open(out, "wb") as f:
        f.write(data)
    return out


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(fx.WORK, "signing")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.cert, cls.key = fx.make_certificate(os.path.join(cls.work, "cert"), password="throwaway-pass")

    def test_a_signed_build_signs_every_program_and_a_changed_byte_breaks_each_signature(self):
        setup = os.path.join(self.work, "signed", "TessariaSetup.exe")
        built = fx.build_installer(setup, "--sign-cert", self.cert, "--sign-key", self.key)
        self.assertEqual(built.returncode, 0, built.stdout)
        programs = os.path.join(self.work, "signed", "programs")
        signed = [setup] + [os.path.join(programs, n) for n in ("Pebblet.exe", "start.tsa", "Veneer.dll")]
        # What the installer packs, unpacked by 7-Zip: signed before packing.
        unpacked = os.path.join(self.work, "unpacked")
        subprocess.run(["7zz", "x", "-y", "-o" + unpacked, setup, "Pebblet.exe", "start.tsa"], check=True,
                       stdout=subprocess.DEVNULL)
        signed += [os.path.join(unpacked, "Pebblet.exe"), os.path.join(unpacked, "start.tsa")]
        for path in signed:
            ok, output = fx.verify_signature(path, self.cert)
            self.assertTrue(ok, path + "\n" + output)
            self.assertIn("sha256", output.lower(), path)
            changed = one_byte_changed(path, path + ".changed")
            ok, output = fx.verify_signature(changed, self.cert)
            self.assertFalse(ok, "a changed copy of " + path + " still verifies\n" + output)

    def test_a_build_without_a_certificate_signs_nothing(self):
        setup = os.path.join(self.work, "unsigned", "TessariaSetup.exe")
        built = fx.build_installer(setup)
        self.assertEqual(built.returncode, 0, built.stdout)
        ok, _ = fx.verify_signature(setup, self.cert)
        self.assertFalse(ok)
        self.assertFalse(os.path.exists(os.path.join(self.work, "unsigned", "programs")))

    def test_pkcs12_with_a_password_file_signs_as_pem_does(self):
        program = os.path.join(self.work, "Pebblet-p12.exe")
        shutil.copy(os.path.join(fx.WIN_BUILD, "launcher", "Pebblet.exe"), program)
        folder = os.path.dirname(self.cert)
        run = subprocess.run(["bash", SIGN, "--pkcs12", os.path.join(folder, "bundle.p12"),
                              "--pass-file", os.path.join(folder, "pass.txt"), program],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertNotIn("throwaway-pass", run.stdout)
        ok, output = fx.verify_signature(program, self.cert)
        self.assertTrue(ok, output)

    def test_a_wrong_password_fails_and_leaves_the_file_as_it_was(self):
        program = os.path.join(self.work, "Pebblet-wrong.exe")
        shutil.copy(os.path.join(fx.WIN_BUILD, "launcher", "Pebblet.exe"), program)
        before = open(program, "rb").read()
        wrong = os.path.join(self.work, "wrong-pass.txt")
        with open(wrong, "w") as f:
            f.write("not the password")
        run = subprocess.run(["bash", SIGN, "--pkcs12", os.path.join(os.path.dirname(self.cert), "bundle.p12"),
                              "--pass-file", wrong, program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(open(program, "rb").read(), before)
        self.assertEqual(sorted(os.listdir(self.work)).count("Pebblet-wrong.exe.signing"), 0)
        # The build stops too, and writes no installer.
        setup = os.path.join(self.work, "refused", "TessariaSetup.exe")
        built = fx.build_installer(setup, "--sign-pkcs12", os.path.join(os.path.dirname(self.cert), "bundle.p12"),
                                   "--sign-pass-file", wrong)
        self.assertNotEqual(built.returncode, 0)
        self.assertFalse(os.path.exists(setup))


if __name__ == "__main__":
    unittest.main()
