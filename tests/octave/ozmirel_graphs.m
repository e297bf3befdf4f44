function [n, E] = ozmirel_graphs(name, k)
%OZMIREL_GRAPHS  Small test graphs as (vertex count, edge list) pairs.
%   'cycle' k-cycle, 'complete' K_k, 'empty' k vertices and no edge,
%   'petersen', 'random' G(k, 0.5) with a seed of 1.
  switch name
    case 'cycle'
      n = k; E = [(1:k)', [2:k, 1]'];
      E = sort(E, 2);
    case 'complete'
      n = k; [u, v] = find(triu(ones(k), 1)); E = [u, v];
    case 'empty'
      n = k; E = zeros(0, 2);
    case 'petersen'
      n = 10;
      E = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; ...
           6 8; 8 10; 7 10; 7 9; 6 9];
    case 'random'
      n = k; rand('seed', 1);
      A = triu(rand(k) < 0.5, 1); [u, v] = find(A); E = [u, v];
    otherwise
      error('unknown graph %s', name);
  end
end
