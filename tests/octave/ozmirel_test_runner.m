function ozmirel_test_runner(file)
%OZMIREL_TEST_RUNNER  Runs the %! blocks of one test file; exits non-zero on failure.
  [npass, ntotal] = test(file, 'quiet', stdout);
  printf('%s: %d of %d passed\n', file, npass, ntotal);
  if ntotal == 0 || npass < ntotal
    exit(1);
  end
end
