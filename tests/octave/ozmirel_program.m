function p = ozmirel_program()
%OZMIREL_PROGRAM  The solver program ozmirel_solve beside the built plug-ins (for the tests).
  p = fullfile(fileparts(which('ozmirel_theta')), 'ozmirel_solve');
end
