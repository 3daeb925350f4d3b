// Plays a view's animation tracks when its element appears: the toolkit
// sends each element at rest with the tracks that bring it there (a step's
// fade, a slide, an illustration's loop), and the page runs them through the
// Web Animations API. Springs become a sampled linear() easing.
import { named } from './names.js';

const reducedMotion = () => window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;

// The position of a spring released from 0 towards 1, at time t (seconds):
// `response` is the period of the undamped spring, `damping` its fraction.
function springAt(t, response, damping) {
  const omega = (2 * Math.PI) / Math.max(response, 0.01);
  const zeta = Math.min(Math.max(damping, 0.01), 1);
  if (zeta >= 1) return 1 - Math.exp(-omega * t) * (1 + omega * t);
  const damped = omega * Math.sqrt(1 - zeta * zeta);
  return 1 - Math.exp(-zeta * omega * t) * (Math.cos(damped * t) + ((zeta * omega) / damped) * Math.sin(damped * t));
}

// How long the spring takes to settle within 0.1% of its target.
function springDuration(response, damping) {
  const zeta = Math.min(Math.max(damping, 0.01), 1);
  const omega = (2 * Math.PI) / Math.max(response, 0.01);
  return Math.min(Math.log(1000) / (zeta * omega), 10);
}

export function springEasing(response, damping, samples = 40) {
  const duration = springDuration(response, damping);
  const points = [];
  for (let i = 0; i <= samples; i += 1) {
    const value = i === samples ? 1 : springAt((duration * i) / samples, response, damping);
    points.push(Number(value.toFixed(4)));
  }
  return { duration, easing: `linear(${points.join(', ')})` };
}

// A CSS transition for the properties an element's changes move (its
// offset), with the curve the view names; null for anything unusable.
export function changeTransition(animation) {
  if (!animation || typeof animation !== 'object' || reducedMotion()) return null;
  const { duration, easing, delay } = timing(animation);
  if (!(duration > 0)) return null;
  return `translate ${duration}ms ${easing} ${delay}ms`;
}

function timing(track) {
  const number = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
  const base = {
    delay: Math.max(0, number(track.delay, 0)) * 1000,
    iterations: track.repeatsForever ? Infinity : 1,
    direction: track.autoreverses ? 'alternate' : 'normal',
    // Hold the starting value through the delay, as the platform does.
    fill: 'backwards',
  };
  const curve = named(curves, track.curve) || curves.spring;
  return { ...base, ...curve(track, number) };
}

// Each curve's duration (ms) and CSS easing.
export const curves = {
  spring: (track, number) => {
    const { duration, easing } = springEasing(number(track.response, 0.5), number(track.dampingFraction, 0.82));
    return { duration: duration * 1000, easing };
  },
  easeInOut: (track, number) => ({ duration: Math.max(0, number(track.duration, 0)) * 1000, easing: 'ease-in-out' }),
  linear: (track, number) => ({ duration: Math.max(0, number(track.duration, 0)) * 1000, easing: 'linear' }),
};

// [target element, keyframes] for one track; null for a property the page
// does not animate. Offsets are points with y up, so y flips.
function keyframes(element, track) {
  const { from, to } = track;
  if (typeof from !== 'number' || typeof to !== 'number') return null;
  switch (track.property) {
    case 'opacity':
      return [element, { opacity: [from, to] }];
    case 'offsetX':
      return [element, { translate: [`${from}px 0px`, `${to}px 0px`] }];
    case 'offsetY':
      return [element, { translate: [`0px ${-from}px`, `0px ${-to}px`] }];
    case 'scale':
      return [element, { scale: [from, to] }];
    case 'rotation':
      return [element, { rotate: [`${from}deg`, `${to}deg`] }];
    case 'fraction': {
      const fill = element.querySelector('.fill');
      return fill ? [fill, { width: [`${from * 100}%`, `${to * 100}%`] }] : null;
    }
    default:
      return null;
  }
}

export function playAnimations(element, tracks) {
  if (!Array.isArray(tracks) || typeof element.animate !== 'function' || reducedMotion()) return;
  for (const track of tracks) {
    if (!track || typeof track !== 'object') continue;
    const found = keyframes(element, track);
    if (!found) continue;
    const [target, frames] = found;
    // Two offsets of one element add up instead of replacing each other.
    const composite = frames.translate ? 'add' : 'replace';
    try {
      target.animate(frames, { ...timing(track), composite });
    } catch (error) {
      // A browser without linear() easing, or a value it refuses: the
      // element simply shows at rest, and the page draws on.
      console.warn('animation not played', track, error);
    }
  }
}
